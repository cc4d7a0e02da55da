// Loads the plug-in named on the command line as a program loads one at run time, calls
// it, and prints the inclination at J2000 and whether the two ways agree.
#include <dlfcn.h>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "mars_orbit/mars_elements.hpp"

using plugin_function = void (*)(const double*, std::size_t, mars_orbit::orbital_elements*,
                                 mars_orbit::orbital_elements*);

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: loader <plug-in>\n");
        return 2;
    }
    void* plugin = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (plugin == nullptr) {
        std::fprintf(stderr, "loader: %s\n", dlerror());
        return 1;
    }
    // dlsym gives an object pointer; POSIX guarantees that it converts to a function pointer.
    plugin_function elements = nullptr;
    void* symbol = dlsym(plugin, "plugin_elements");
    if (symbol == nullptr) {
        std::fprintf(stderr, "loader: %s\n", dlerror());
        return 1;
    }
    std::memcpy(&elements, &symbol, sizeof elements);

    const double dates[] = {mars_orbit::J2000, 2433282.5, 4643045.0, -1000.25, 0.0, 1e300,
                            2460000.5};
    constexpr std::size_t n = std::size(dates);
    mars_orbit::orbital_elements one[n];
    mars_orbit::orbital_elements many[n];
    elements(dates, n, one, many);
    std::printf("inclination at J2000: %.5f\n", one[0].inclination);
    std::size_t agree = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const bool both_nan =
            one[i].inclination != one[i].inclination && many[i].inclination != many[i].inclination;
        if (std::memcmp(&one[i], &many[i], sizeof one[i]) == 0 || both_nan) ++agree;
    }
    std::printf("one by one and in a batch agree on %zu of %zu dates\n", agree, n);
    return dlclose(plugin) == 0 ? 0 : 1;
}
