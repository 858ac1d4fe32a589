#pragma once
// The keys the help names, written once: the window binds the same text (QKeySequence reads it), so the help
// cannot name a key the window does not answer.

namespace teclas {

// Starts and stops the round clock from anywhere in the program; no text field takes it.
inline constexpr const char* DEL_RELOJ = "F5";

}  // namespace teclas
