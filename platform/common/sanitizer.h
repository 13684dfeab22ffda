// Whether this build runs under a sanitizer, for the few places that must behave differently
// there (an address-space limit the shadow memory cannot meet, start-up work that stalls under
// it). Each macro is defined as 1 when its sanitizer is on and left undefined otherwise, under
// either compiler's way of saying so.
#pragma once

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUORVANE_ADDRESS_SANITIZER 1
#endif
#if __has_feature(thread_sanitizer)
#define QUORVANE_THREAD_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) && !defined(QUORVANE_ADDRESS_SANITIZER)
#define QUORVANE_ADDRESS_SANITIZER 1
#endif
#if defined(__SANITIZE_THREAD__) && !defined(QUORVANE_THREAD_SANITIZER)
#define QUORVANE_THREAD_SANITIZER 1
#endif
