// Leaks inside system libraries that Qt loads (fontconfig's caches, freed by
// nobody at exit) are not ours; LeakSanitizer reads this in every test
// executable, however the tests are started.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
