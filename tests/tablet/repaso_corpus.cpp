// Runs the protocol's fuzz entry point over every file of the given folders, so that the seed
// corpus (and any input the fuzzer once found fault with) is exercised by every ordinary test run.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t tamano);

int main(int argc, char** argv) {
  std::vector<std::filesystem::path> archivos;
  for (int i = 1; i < argc; ++i)
    for (const auto& entrada : std::filesystem::directory_iterator(argv[i]))
      if (entrada.is_regular_file()) archivos.push_back(entrada.path());
  std::sort(archivos.begin(), archivos.end());
  for (const auto& archivo : archivos) {
    std::ifstream entrada(archivo, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(entrada), std::istreambuf_iterator<char>()};
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  }
  std::cout << archivos.size() << " entradas\n";
  return archivos.empty() ? 1 : 0;
}
