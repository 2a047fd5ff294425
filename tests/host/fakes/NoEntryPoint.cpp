// A shared library that loads fine but is no plug-in: it lacks PF_initPlugin.
extern "C" __attribute__((visibility("default"))) int notAPlugin() { return 42; }
