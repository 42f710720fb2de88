// Mesa's software GL driver keeps two small allocations for the life of the
// process after a context is made, and unloads its code before the leak check
// runs, so their stacks name no module and cannot be suppressed by name. Leak
// checking is off for this suite only; the engine's own leak checks (node
// tree, texture cache) run in the headless suite.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }
