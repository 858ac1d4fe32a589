// Every data file of the program, damaged and then read and saved as the program does: what it held stays in a
// copy beside it, whatever the save writes over it, and the copy is told once.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/apartados.h"
#include "core/zonas.h"
#include "records/ajustes.h"
#include "records/personas.h"
#include "records/rutas.h"
#include "records/torneo.h"
#include "tablet/jueces.h"
#include "tests/comun/archivos_de_prueba.h"

namespace {

namespace fs = std::filesystem;

// Reads the file as the program does at its start, then saves what it made of it, as the program does later.
using LeerYGuardar = std::function<void()>;

struct DeUnArchivo {
  const char* nombre;
  std::function<fs::path()> ruta;
  LeerYGuardar leer_y_guardar;
};

const DeUnArchivo ARCHIVOS[] = {
    {"ajustes.json", rutas::AJUSTES_PATH,
     [] { ajustes::guardar(ajustes::cargar(rutas::AJUSTES_PATH()).ajustes, rutas::AJUSTES_PATH()); }},
    {
        "zonas.json",
        rutas::ZONAS_PATH,
        [] {
          zonas::Tabla tabla = zonas::cargar(rutas::ZONAS_PATH());
          tabla.cambiar("cabeza", 5);
          zonas::guardar(tabla, rutas::ZONAS_PATH());
        },
    },
    {"tablets.json", rutas::TABLETS_PATH, [] { jueces::Jueces::cargar(rutas::TABLETS_PATH())->guardar(); }},
    {
        "competidores.json",
        rutas::COMPETIDORES_PATH,
        [] {
          auto registro = personas::Registro::cargar(rutas::COMPETIDORES_PATH());
          registro.agregar("Ana");
          registro.guardar();
        },
    },
    {"jueces_dados_de_alta.json", rutas::JUECES_PATH,
     [] { personas::Registro::cargar(rutas::JUECES_PATH()).guardar(); }},
    {
        "torneo.json",
        rutas::TORNEO_PATH,
        [] {
          if (!torneo::Torneo::cargar())
            torneo::Torneo("Copa", torneo::ELIMINACION, "", {"Ana", "Beto"}).armar().guardar();
        },
    },
};

// Damage that no data file survives; each file's own wrong shapes come after. A list at the top is a list of
// people for the registries, whose bad entries are skipped one by one: no damage of the file.
struct Dano {
  const char* archivo;  // empty: every file
  const char* bytes;
};

const Dano DANOS[] = {
    {"", ""},
    {"", "{\"asaltos\": 3,"},
    {"", "no es JSON"},
    {"", "null"},
    {"ajustes.json", "[1, 2]"},
    {"ajustes.json", "{\"marcador_publico\": \"no\"}"},
    {"ajustes.json", "{\"asaltos\": 2, \"tema_oscuro\": 0}"},
    {"zonas.json", "[1, 2]"},
    {"tablets.json", "[1, 2]"},
    {"torneo.json", "[1, 2]"},
    {"", "\"un texto\""},
    {"", "{\"nombre\": \"\xC3\x28\"}"},
    {"zonas.json", "{\"zonas\": [\"cabeza\"]}"},
    {"tablets.json", "{\"version\": 1, \"tablets\": {\"rojo\": \"t-ana\"}}"},
    {"tablets.json", "{\"version\": 1}"},
    {"competidores.json", "{\"gente\": {\"nombre\": \"Ana\"}}"},
    {"jueces_dados_de_alta.json", "{\"personas\": [{\"nombre\": \"Ana\"}]}"},
    {"torneo.json", "{\"nombre\": \"Copa\", \"participantes\": 7}"},
};

struct Caso {
  const DeUnArchivo* archivo;
  const Dano* dano;
};

std::vector<Caso> casos() {
  std::vector<Caso> todos;
  for (const DeUnArchivo& archivo : ARCHIVOS) {
    for (const Dano& dano : DANOS) {
      if (std::string(dano.archivo).empty() || dano.archivo == std::string(archivo.nombre))
        todos.push_back({&archivo, &dano});
    }
  }
  return todos;
}

unsigned modo_de(const fs::path& ruta) {
  struct stat datos {};
  EXPECT_EQ(::stat(ruta.c_str(), &datos), 0) << ruta;
  return datos.st_mode & 0777;
}

class ArchivoDanado : public ::testing::TestWithParam<Caso> {
 protected:
  void SetUp() override {
    rutas::usar_carpeta(carpeta.ruta());
    apartados::tomar();
  }
  prueba::CarpetaTemporal carpeta;
};

TEST_P(ArchivoDanado, QuedaApartadoAunqueSeGuardeEncima) {
  const DeUnArchivo& archivo = *GetParam().archivo;
  const std::string bytes = GetParam().dano->bytes;
  const fs::path ruta = archivo.ruta();
  prueba::poner_bytes(ruta, bytes);

  ASSERT_NO_THROW(archivo.leer_y_guardar());
  ASSERT_NO_THROW(archivo.leer_y_guardar());

  const fs::path copia = apartados::nombre_de_copia(ruta, 1);
  EXPECT_EQ(prueba::bytes_de(copia), bytes);
  EXPECT_EQ(modo_de(copia), 0600u) << "owner-only, as the tablets' credentials need";
  EXPECT_NE(prueba::bytes_de(ruta), bytes) << "the save went over the damaged file";
  EXPECT_FALSE(fs::exists(apartados::nombre_de_copia(ruta, 2))) << "the saved file is no damage";
  const auto apartados = apartados::tomar();
  ASSERT_EQ(apartados.size(), 1u);
  EXPECT_EQ(apartados[0].danado, ruta);
  EXPECT_EQ(apartados[0].copia, copia);
}

INSTANTIATE_TEST_SUITE_P(CadaArchivo, ArchivoDanado, ::testing::ValuesIn(casos()));

class ArchivoSano : public ::testing::TestWithParam<DeUnArchivo> {
 protected:
  void SetUp() override {
    rutas::usar_carpeta(carpeta.ruta());
    apartados::tomar();
  }
  prueba::CarpetaTemporal carpeta;
};

// What the program writes reads back without any copy; neither does a missing file make one.
TEST_P(ArchivoSano, NiFaltandoNiGuardadoSeAparta) {
  ASSERT_NO_THROW(GetParam().leer_y_guardar());
  ASSERT_TRUE(fs::exists(GetParam().ruta()));
  ASSERT_NO_THROW(GetParam().leer_y_guardar());
  EXPECT_EQ(std::distance(fs::directory_iterator(carpeta.ruta()), fs::directory_iterator()), 1);
  EXPECT_TRUE(apartados::tomar().empty());
}

INSTANTIATE_TEST_SUITE_P(CadaArchivo, ArchivoSano, ::testing::ValuesIn(ARCHIVOS),
                         [](const auto& info) { return fs::path(info.param.nombre).stem().string(); });

}  // namespace
