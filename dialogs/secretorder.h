#ifndef KLIMORA_SECRETORDER_H
#define KLIMORA_SECRETORDER_H

// The four screw buttons of the About dialog, clockwise from the top left.
enum class Screw
{
    A,
    B,
    C,
    D
};

// Progress of the secret screw order: 0 at the start, 1 to 3 after A, B, C in
// order, SecretSpoiled after a wrong A, B or C (for good).
constexpr int SecretSpoiled = -1;

struct SecretStep
{
    int step;        // the progress after the click
    bool openHidden; // whether this click opens the hidden dialog
};

SecretStep nextSecretStep(int step, Screw screw);

#endif
