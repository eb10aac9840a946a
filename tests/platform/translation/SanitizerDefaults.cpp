// Sanitizer settings for the tests that feed hostile files to the system's picture
// libraries. They are built without sanitizers and are not ours to fix:
// - libtiff asks malloc for hundreds of gigabytes when a corrupt file says so and fails
//   cleanly when it gets NULL, which is what malloc answers outside AddressSanitizer;
// - libxml2 (under librsvg) leaks the value of an SVG's internal entity;
// - fontconfig, which librsvg loads for SVG text, keeps its caches until exit;
// - libheif's dav1d plugin (1.15) drops the Dav1dData it made when dav1d refuses an empty
//   AV1 sample, 40 bytes for each broken AVIF; the allocation's stack ends inside libdav1d
//   (no frame pointers), so the library is named;
// - GLib's slice allocator hands memory between threads through caches of its own, which
//   ThreadSanitizer cannot see synchronised.
// Settings in ASAN_OPTIONS and LSAN_OPTIONS still take precedence.
extern "C" const char* __asan_default_options()
{
    return "allocator_may_return_null=1";
}

extern "C" const char* __lsan_default_suppressions()
{
    return "leak:xmlParseEntityValue\n"
           "leak:libfontconfig.so\n"
           "leak:libdav1d.so\n";
}

extern "C" const char* __tsan_default_suppressions()
{
    return "race:libglib-2.0.so\n";
}
