// The ncursesw backend comes here.
