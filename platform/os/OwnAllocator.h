#pragma once

// KELVO_OWN_ALLOCATOR is defined in a build whose sanitizer brings its own
// allocator in place of the C library's (address or thread checks), where
// tuning the C library's allocator means nothing.
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define KELVO_OWN_ALLOCATOR 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define KELVO_OWN_ALLOCATOR 1
#endif
