#include "dialogs/secretorder.h"

SecretStep nextSecretStep(int step, Screw screw)
{
    switch (screw) {
    case Screw::A:
        return {step == 0 ? 1 : SecretSpoiled, false};
    case Screw::B:
        return {step == 1 ? 2 : SecretSpoiled, false};
    case Screw::C:
        return {step == 2 ? 3 : SecretSpoiled, false};
    case Screw::D:
        // D only ever opens; a D out of order spoils nothing.
        return {step, step == 3};
    }
    return {step, false};
}
