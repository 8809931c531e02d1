// Linked into the program in sanitizer builds only: a sanitizer report ends
// the run by SIGABRT, so that no test can mistake it for one of the
// program's own exit statuses (the sanitizers' default status, 1, is also
// "ZORLIB selected").
extern "C" const char* __asan_default_options() {
    return "abort_on_error=1:detect_stack_use_after_return=1:strict_string_checks=1";
}

extern "C" const char* __ubsan_default_options() {
    return "abort_on_error=1:print_stacktrace=1:halt_on_error=1";
}
