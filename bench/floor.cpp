// The yardstick of the terminal benchmarks: the least a curses program does to
// show a screen. It clears an 80x25 screen to blue, prints one line and waits
// for a key; nothing else.

#include <clocale>

#define NCURSES_NOMACROS
#include <curses.h>

int main() {
  std::setlocale(LC_ALL, "");
  initscr();
  raw();
  noecho();
  start_color();
  init_pair(1, COLOR_WHITE, COLOR_BLUE);
  wbkgdset(stdscr, COLOR_PAIR(1));
  wclear(stdscr);
  mvwaddstr(stdscr, 0, 0, "Plovenka 1.0.0 - stiskněte libovolnou klávesu");
  wrefresh(stdscr);
  wgetch(stdscr);
  endwin();
  return 0;
}
