// MARS_ORBIT_API marks the declarations of the library's public interface: in a shared
// library built with hidden visibility, these are the only symbols it exports.
#pragma once

#if defined(__GNUC__) || defined(__clang__)
#define MARS_ORBIT_API __attribute__((visibility("default")))
#else
#define MARS_ORBIT_API
#endif
