# Sourced: the sanitizer options for running the sanitizer build's programs and tests.
# AddressSanitizer and UBSan stop the program at the first finding, with a stack.
# LeakSanitizer ignores what the system libraries keep until exit (tools/lsan.supp), nothing of
# ours, and reports at exit without changing the exit code: the GL driver is unloaded before
# the leak check runs, so its own leftovers show as "<unknown module>" and no suppression can
# name them. tests/e2e/test_leaks.py reads the reports and fails on any leak with a frame in
# our code (and so do the fault tests). alloc_dealloc_mismatch is off because the GL driver's
# compiler (libLLVM) frees with free() what it took with operator new; valgrind's memcheck run
# (tests/e2e/test_leaks.py in the normal build) still checks our code for mismatched releases.
#
# intercept_tls_get_addr=0: clang 14's runtime records each thread's dynamic TLS blocks (those
# of the libraries loaded at run time: the GL driver, its compiler) by guessing at a header
# that glibc stopped writing in 2.25. Whenever a block lands 16 bytes past a 4096-byte
# boundary, which is chance, it takes the 16 bytes before the block (the allocator's own) for
# that header's address and size, and LeakSanitizer's tracer then scans that made-up range at
# exit and dies: "Tracer caught signal 11", after a test that passed. Without the interception
# the dynamic TLS blocks are not scanned for pointers; our code has none (no thread_local, and
# the program is not a library), so no leak of ours can hide or appear through it.
_qv_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:alloc_dealloc_mismatch=0:detect_stack_use_after_return=0:strict_string_checks=1:check_initialization_order=1:intercept_tls_get_addr=0}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$_qv_root/tools/lsan.supp:print_suppressions=0:exitcode=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1:abort_on_error=1}
unset _qv_root
