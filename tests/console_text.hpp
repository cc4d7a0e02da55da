// The console's own text, as the tests expect it byte for byte: the banner, the prompt and
// the report blocks of J2000.0 and of a date far from it.
#pragma once

#include <string>

namespace mars_orbit::testing {

inline const std::string BANNER = "\n\n\tOrbit of Mars\n\n";
inline const std::string PROMPT = "Julian date ? ";

inline const std::string J2000_BLOCK =
    "\nMars, epoch 2451545.000, equinox J2000.0\n"
    "Inclination    1.84982\n"
    "Node           49.5589\n"
    "Perihelion     336.1003\n"
    "Arg perihelion 286.54142\n"
    "Semimajor axis 1.5236790\n"
    "Daily motion   0.5240394\n"
    "Eccentricity   0.0933137\n"
    "Mean anomaly   19.35599\n"
    "Mean longitude 355.45630\n\n";

// 4643045, about 6000 years after J2000.0: the perihelion line is above 360.
inline const std::string FAR_BLOCK =
    "\nMars, epoch 4643045.000, equinox J2000.0\n"
    "Inclination    1.26994\n"
    "Node           28.5794\n"
    "Perihelion     362.1117\n"
    "Arg perihelion 333.53227\n"
    "Semimajor axis 1.5236636\n"
    "Daily motion   0.5240473\n"
    "Eccentricity   0.0982580\n"
    "Mean anomaly   11.29188\n"
    "Mean longitude 13.40354\n\n";

}  // namespace mars_orbit::testing
