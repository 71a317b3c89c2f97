// Leaks inside system libraries are not ours: fontconfig's caches, which Qt
// loads and nobody frees at exit, and the virtual edges Graphviz's ranked
// layout makes to break a cycle, which gvFreeLayout does not free (their
// stacks end in libgvc's allocator, which has no frame pointers; the graph
// itself is libcgraph's, so a graph we forget to close is still found).
// LeakSanitizer reads this in every test executable, however the tests are
// started.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n"
           "leak:libgvc.so\n";
}
