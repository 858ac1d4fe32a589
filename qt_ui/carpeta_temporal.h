#pragma once
// Where the generated sounds and arrow images live. The system's temporary folder is shared between users on
// some systems (/tmp on Linux), so the files go into a folder there that only this user can reach; another
// user's file is never played or shown.
#include <QString>
#include <optional>

namespace carpeta_temporal {

// The private folder, created when missing; absent when it cannot be made or is not safely this user's own
// (then the callers go on without their files).
std::optional<QString> privada();

}  // namespace carpeta_temporal
