# Sourced: the sanitizer options for running the sanitizer build's programs and tests.
# AddressSanitizer and UBSan stop the program at the first finding, with a stack.
# LeakSanitizer ignores what the system libraries keep until exit (tools/lsan.supp), nothing of
# ours, and reports at exit without changing the exit code: the GL driver is unloaded before
# the leak check runs, so its own leftovers show as "<unknown module>" and no suppression can
# name them. tests/e2e/test_leaks.py reads the reports and fails on any leak with a frame in
# our code (and so do the fault tests). alloc_dealloc_mismatch is off because the GL driver's
# compiler (libLLVM) frees with free() what it took with operator new; valgrind's memcheck run
# (tests/e2e/test_leaks.py in the normal build) still checks our code for mismatched releases.
_qv_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:alloc_dealloc_mismatch=0:detect_stack_use_after_return=0:strict_string_checks=1:check_initialization_order=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$_qv_root/tools/lsan.supp:print_suppressions=0:exitcode=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1:abort_on_error=1}
unset _qv_root
