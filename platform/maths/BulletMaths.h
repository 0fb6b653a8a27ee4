#pragma once
// Forced into every Bullet source file and every file that includes Bullet's headers (see
// cmake/BulletFromSource.cmake). Bullet's maths (btSin, btAtan2, btAsin... in
// LinearMath/btScalar.h) call the C library's float functions by name; these macros bind those
// calls to the game's own at compile time, so Bullet plays the same game on every processor
// whatever C library the program loads. The C library's headers come first and keep their names;
// only the calls written after them are bound. sqrtf and fabsf are exact everywhere and stay.

#include <math.h>  // NOLINT: the C names themselves, declared before they are bound

#include <cmath>

#include "platform/maths/Maths.h"

#define sinf(x) ::kd::maths::Sin(x)
#define cosf(x) ::kd::maths::Cos(x)
#define tanf(x) ::kd::maths::Tan(x)
#define asinf(x) ::kd::maths::Asin(x)
#define acosf(x) ::kd::maths::Acos(x)
#define atanf(x) ::kd::maths::Atan(x)
#define atan2f(y, x) ::kd::maths::Atan2(y, x)
#define expf(x) ::kd::maths::Exp(x)
#define logf(x) ::kd::maths::Log(x)
#define powf(x, y) ::kd::maths::Pow(x, y)
#define fmodf(x, y) ::kd::maths::Fmod(x, y)
