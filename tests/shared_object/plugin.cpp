// A plug-in: a shared object that holds the static library, as a Python extension or an
// application's plug-in would. Its one entry point computes the elements of some dates
// one by one and as a batch.
#include <cstddef>
#include <span>

#include "mars_orbit/mars_elements.hpp"

// Fills one[i] by mars_elements and many[i] by mars_elements_many for jd[0 .. n-1].
extern "C" __attribute__((visibility("default"))) void plugin_elements(
    const double* jd, std::size_t n, mars_orbit::orbital_elements* one,
    mars_orbit::orbital_elements* many) {
    for (std::size_t i = 0; i < n; ++i) mars_orbit::mars_elements(one[i], jd[i]);
    mars_orbit::mars_elements_many({many, n}, {jd, n});
}
