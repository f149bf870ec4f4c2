// The normal maker of the lit pictures: a texel's slope from its height and
// its right and lower neighbours' heights.
#include "lit/texel.h"

#include <cmath>

// The heights are bytes; their differences are taken as signed numbers (a
// slope can fall as well as rise).  A step of 200 is a slope of 1; steps up
// to 255 give slopes beyond 1, hence the absolute value under the root.
void cross(unsigned int a, unsigned int b, unsigned int c, normal *out)
{
    float sx = (float)((int)a - (int)c) / 200.0f;
    float sy = (float)((int)b - (int)c) / 200.0f;
    out->nx = sx * std::sqrt(std::fabs(1.0f - sy * sy));
    out->ny = sy * std::sqrt(std::fabs(1.0f - sx * sx));
}
