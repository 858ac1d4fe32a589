#pragma once
// Words that agree with a count («1 golpe», «2 golpes», «0 golpes»). Every message that counts says its
// words through here, so none reads «1 golpes».
#include <QString>

namespace plural {

// `uno` when `n` is one, `varios` otherwise: «pelea» or «pelean», a whole sentence or a single word.
inline QString segun(long long n, const char* uno, const char* varios) {
  return QString::fromUtf8(n == 1 ? uno : varios);
}

// The count and its words: «1 golpe anotado», «3 golpes anotados».
inline QString cuantos(long long n, const char* uno, const char* varios) {
  return QString::number(n) + QLatin1Char(' ') + segun(n, uno, varios);
}

}  // namespace plural
