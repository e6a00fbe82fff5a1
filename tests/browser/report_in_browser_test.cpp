// The report as a real browser reads it: reports written by whole-program
// runs, opened by headless Chromium, whose parsed document (--dump-dom) must
// hold the Czech lines as the program means them. Chromium is found on PATH
// (chromium, chromium-browser) or named by PLOVENKA_CHROMIUM; without it the
// tests are skipped. With PLOVENKA_REPORT_SCREENSHOT=FILE the worked example's
// report is also photographed into FILE (scripts/report-screenshot.sh).

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "support/program_run.h"
#include "support/started_program.h"

extern char** environ;

namespace plovenka::test {
namespace {

namespace fs = std::filesystem;

std::optional<std::string> findChromium() {
  if (const char* set = std::getenv("PLOVENKA_CHROMIUM"); set && *set) return std::string(set);
  const char* path = std::getenv("PATH");
  std::istringstream dirs(path ? path : "/usr/bin:/bin");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    if (dir.empty()) continue;
    for (const char* name : {"chromium", "chromium-browser"}) {
      const std::string candidate = dir + "/" + name;
      if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
  }
  return std::nullopt;
}

// Runs Chromium headless on `page` with the further arguments, in a fresh
// profile and home of its own under `work`; its standard output goes to
// `out`. Returns what went wrong, or "" when it ended with status 0.
std::string runChromium(const std::string& chromium, const fs::path& work, const fs::path& page,
                        const std::vector<std::string>& arguments, const fs::path& out) {
  const fs::path profile = work / "profile";
  fs::remove_all(profile);
  fs::create_directories(profile);
  std::vector<std::string> argv = {chromium,
                                   "--headless",
                                   "--disable-gpu",
                                   "--disable-quic",
                                   "--no-first-run",
                                   "--disable-background-networking",
                                   "--disable-component-update",
                                   "--disable-sync",
                                   "--user-data-dir=" + profile.string()};
  // Chromium's sandbox refuses to run as root.
  if (::geteuid() == 0) argv.push_back("--no-sandbox");
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  argv.push_back("file://" + page.string());

  // Whatever Chromium keeps beside its profile stays in the test's directory.
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string_view v(*e);
    if (!v.starts_with("HOME=") && !v.starts_with("XDG_CONFIG_HOME=") &&
        !v.starts_with("XDG_CACHE_HOME="))
      env.emplace_back(v);
  }
  for (const char* name : {"HOME=", "XDG_CONFIG_HOME=", "XDG_CACHE_HOME="}) {
    env.push_back(name + profile.string());
  }

  std::vector<char*> args, envp;
  for (auto& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  const std::string log = (work / "chromium.log").string();
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&files, 2, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  // A group of its own, so that a hung browser is ended with all its helpers.
  posix_spawnattr_setpgroup(&attr, 0);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
  pid_t pid = 0;
  const int error = posix_spawn(&pid, chromium.c_str(), &files, &attr, args.data(), envp.data());
  posix_spawn_file_actions_destroy(&files);
  posix_spawnattr_destroy(&attr);
  if (error != 0) return chromium + " cannot be started: " + std::strerror(error);

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  int status = 0;
  for (;;) {
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (done < 0 && errno != EINTR) return "waitpid failed";
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(-pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      return "Chromium did not end within 60 seconds";
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return "";
  return "Chromium ended with status " + std::to_string(status) + ":\n" + readFile(log);
}

// Lines of a text with LF or CR LF ends, with the tbody elements that the
// HTML parser puts into every table taken out again.
std::vector<std::string> domLines(std::string_view text) {
  std::vector<std::string> lines;
  std::istringstream in{std::string(text)};
  for (std::string line; std::getline(in, line);) {
    if (line.ends_with('\r')) line.pop_back();
    for (const std::string_view tag : {"<tbody>", "</tbody>"}) {
      for (auto at = line.find(tag); at != std::string::npos; at = line.find(tag)) {
        line.erase(at, tag.size());
      }
    }
    lines.push_back(line);
  }
  return lines;
}

bool beyondAscii(const std::string& line) {
  for (char c : line) {
    if (static_cast<unsigned char>(c) >= 0x80) return true;
  }
  return false;
}

// The document's lines with letters beyond ASCII, in order, as the browser
// must have read them; `verdict` is the verdict with its font colour.
std::vector<std::string> czechLines(const std::string& verdict) {
  return {
      "<title>Protokol o plavání člověka</title>",
      "<h1 align=\"center\">Protokol o plavání člověka</h1>",
      "<table border=\"1\" align=\"center\"><tr><td><big><b>DŮVĚRNÉ</b></big></td></tr>"
      "</table><br>",
      "<h3> Zadané veličiny pro výpočet objemu lidského těla </h3>",
      "<td>Délka hlavy</td>",
      "<td>Šířka hlavy</td>",
      "<td>Výška hlavy</td>",
      "<td>Průměr krku</td>",
      "<td>Výška krku</td>",
      "<td>Výška těla (od konce krku k rozkroku)</td>",
      "<td>Šířka těla</td>",
      "<td>Hloubka těla</td>",
      "<td>Největší rozměr průměru ruky </td>",
      "<td>Nejmenší rozměr průměru ruky</td>",
      "<td>Délka ruky (od ramene k dlani) </td>",
      "<td>Délka dlaně</td>",
      "<td>Šířka dlaně</td>",
      "<td>Výška dlaně </td>",
      "<td>Největší rozměr průměru nohy</td>",
      "<td>Nejmenší rozměr průměru nohy</td>",
      "<td>Délka nohy (od rozkroku do chodidla, včetně kotníku)</td>",
      "<td>Délka chodidla</td>",
      "<td>Šířka chodidla</td>",
      "<td>Výška chodidla (ke kotníku)</td>",
      "<h3>Fyzikální konstanty použité při výpočtech</h3>",
      "<td>Konstanta <font face=\"symbol\">π</font></td>",
      "<td>Gravitační zrychlení</td>",
      "<td>Hmotnost člověka</td>",
      "<h3>Vypočtený objem lidského těla</h3>",
      "<td>Objem těla</td>",
      "<td>Objem jedné ruky/obou rukou</td>",
      "<td>Objem jedné nohy/obou nohou</td>",
      "<td>Objem lidského těla</td>",
      "<h3>Další vypočtené fyzikální hodnoty</h3>",
      "<td>Výška lidského těla</td>",
      "<td>Hustota lidského těla</td>",
      "<h3>Silové poměry</h3>",
      "<td>Vztlaková síla</td>",
      "<td>Gravitační síla </td>",
      "<td>Rozdíl sil</td>",
      "<h3>Závěr</h3>",
      "Dle zadaných hodnot aplikce Plovenka zjistila, že daný člověk " + verdict + "!",
      "Vygenerováno aplikací Plovenka 1.0.0       dne 12-22-2026 v 14:05:09.<br>",
      "Tento dokument má jen informační charakter!",
  };
}

// The worked example's measurements in centimetres, in the order asked.
std::string measurementKeys() {
  std::string keys;
  for (const char* m : {"20", "15", "25", "12", "10", "60", "35", "20", "10", "6",
                        "65", "18", "9",  "3",  "18", "9",  "85", "26", "10", "8"}) {
    keys += std::string(m) + "<Enter>";
  }
  return keys;
}

struct Report {
  std::string name;     // of the test and of the report's file
  std::string inputs;   // keys from the main menu's "new project" to the save question
  std::string verdict;  // as the document shows it
};

const Report kReports[] = {
    // 70 kg, g 9.81, water 998.2, the twenty measurements.
    {"worked", "70<Enter>2<Enter>1<Enter>1<Enter>" + measurementKeys(),
     "<font color=\"lightgreen\"><b>PLAVE</b></font>"},
    // 60 kg and a volume typed directly.
    {"plave", "60<Enter>2<Enter>1<Enter>2<Enter>0.0712345678<Enter>",
     "<font color=\"lightgreen\"><b>PLAVE</b></font>"},
    {"neplave", "100<Enter>2<Enter>1<Enter>1<Enter>" + measurementKeys(),
     "<font color=\"red\"><b>NEPLAVE</b></font>"},
    // No mass: nothing can be said.
    {"nelze", "0<Enter>2<Enter>1<Enter>1<Enter>" + measurementKeys(),
     "<font color=\"orange\"><b>NELZE ZJISTIT</b></font>"},
};

void PrintTo(const Report& r, std::ostream* out) {
  *out << r.name << ".htm";
}

class ReportInBrowser : public ::testing::TestWithParam<Report> {};

TEST_P(ReportInBrowser, ShowsTheCzechLinesAndTheVerdictInItsColour) {
  const std::optional<std::string> chromium = findChromium();
  if (!chromium) GTEST_SKIP() << "no chromium on PATH and no PLOVENKA_CHROMIUM";
  const Report& r = GetParam();
  const char* screenshot = std::getenv("PLOVENKA_REPORT_SCREENSHOT");
  const std::optional<fs::path> photo = r.name == "worked" && screenshot && *screenshot
                                            ? std::optional<fs::path>(fs::absolute(screenshot))
                                            : std::nullopt;

  // The report as the program writes it: splash key, new project, the inputs,
  // no save, the report, the end. The viewer is a program that does nothing.
  const ScopedEnv viewer("BROWSER", "true");
  ProgramRun run("s1<Enter>" + r.inputs + "n<Enter>1<Enter>" + r.name + "<Enter>3<Enter>k");
  run.run();
  ASSERT_TRUE(run.ended);
  ASSERT_TRUE(run.terminal.finished());

  const fs::path work = run.dir.path();
  const fs::path page = work / (r.name + ".htm");
  const fs::path dom = work / (r.name + ".dom");
  const std::string failure = runChromium(*chromium, work, page, {"--dump-dom"}, dom);
  ASSERT_EQ(failure, "");
  const std::vector<std::string> lines = domLines(readFile(dom));

  std::vector<std::string> czech;
  for (const std::string& line : lines) {
    if (beyondAscii(line)) czech.push_back(line);
  }
  expectLines(czech, czechLines(r.verdict));

  // Every other line as the file holds it, too: from the title to the last
  // text (the parser joins the lines around the head and the body's end).
  std::vector<std::string> file = domLines(readFile(page.string()));
  ASSERT_EQ(file.size(), 175u);
  file = std::vector<std::string>(file.begin() + 2, file.end() - 2);
  EXPECT_TRUE(std::search(lines.begin(), lines.end(), file.begin(), file.end()) != lines.end())
      << "the document differs from the file's lines 3 to 173:\n"
      << readFile(dom);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), "<html><head>");
  EXPECT_EQ(lines.back(), "</body></html>");

  if (photo) {
    EXPECT_EQ(runChromium(*chromium, work, page,
                          {"--hide-scrollbars", "--window-size=1000,1640",
                           "--screenshot=" + photo->string()},
                          work / "screenshot.out"),
              "");
  }
}

INSTANTIATE_TEST_SUITE_P(Verdicts, ReportInBrowser, ::testing::ValuesIn(kReports),
                         [](const auto& test) { return test.param.name; });

}  // namespace
}  // namespace plovenka::test
