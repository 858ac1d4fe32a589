/*
 * Checks how JSON data files are read, written and set aside when damaged, mostly with real files
 * in a temporary folder. Reading gives a value or nothing, while a failed write throws and keeps
 * the earlier file. `leer_dato` also keeps a copy of a file it cannot use and adds a notice to a
 * list shared by the process. `apartados::tomar()` empties that list, so the fixtures that look at
 * notices drain it first.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <system_error>

#include "core/apartados.h"
#include "core/archivo_json.h"
#include "tests/comun/archivos_de_prueba.h"

namespace {

const std::filesystem::path FIXTURAS = std::filesystem::path(DATOS) / "archivo_json";

struct CasoLeido {
  const char* archivo;
  std::optional<std::string> se_espera;  // the value read, compact; absent when the reader gives up
};

class LecturaDeArchivos : public ::testing::TestWithParam<CasoLeido> {};

TEST_P(LecturaDeArchivos, DaElValorOAusenteSinLanzar) {
  // Declared outside the assertion so that the value read is still in scope afterwards.
  std::optional<Json> leido;
  ASSERT_NO_THROW(leido = archivo_json::leer(FIXTURAS / GetParam().archivo));
  // Presence is compared first and ends the test when it differs, so both values exist when they
  // are dereferenced below.
  ASSERT_EQ(leido.has_value(), GetParam().se_espera.has_value()) << GetParam().archivo;
  if (leido) {
    EXPECT_EQ(json::compacto(*leido), *GetParam().se_espera);
  }
}

// The stem names each test, "vacio" for "../vacio.json", so two entries must not share one. The
// integer too large for 64 bits is read as a floating number instead of being refused.
INSTANTIATE_TEST_SUITE_P(
    ArchivoJson, LecturaDeArchivos,
    ::testing::Values(CasoLeido{"no_existe.json", std::nullopt}, CasoLeido{"../vacio.json", std::nullopt},
                      CasoLeido{"solo_espacios.json", std::nullopt}, CasoLeido{"no_es_json.json", std::nullopt},
                      CasoLeido{"cortado_a_medias.json", std::nullopt}, CasoLeido{"utf8_invalido.json", std::nullopt},
                      CasoLeido{"numero_fuera_de_rango.json", std::nullopt},
                      CasoLeido{"dos_documentos.json", std::nullopt},
                      CasoLeido{"con_marca_de_orden.json", "{\"asaltos\":3}"},
                      // The shape is the caller's business: the reader hands these on as they are.
                      CasoLeido{"lista_arriba.json", "[1,2]"},
                      CasoLeido{"numero_de_mas_de_64_bits.json", "{\"asaltos\":1.8446744073709552e+19}"}),
    [](const auto& info) { return std::filesystem::path(info.param.archivo).stem().string(); });

TEST(ArchivoJson, UnaCarpetaNoSeLeeComoArchivo) { EXPECT_FALSE(archivo_json::leer(FIXTURAS).has_value()); }

TEST(ArchivoJson, EscribirReemplazaElArchivoYNoDejaElTemporal) {
  prueba::CarpetaTemporal carpeta;
  const auto destino = carpeta / "datos.json";
  // The old text is longer on purpose: writing over it without cutting it would leave its tail
  // after the new JSON.
  prueba::poner_bytes(destino, "viejo contenido mucho más largo que el nuevo");
  archivo_json::escribir(destino, Json{{"clave", "Peña"}});
  // The exact bytes are fixed here: two spaces of indent, "ñ" as it is and not escaped, and no
  // line break at the end.
  EXPECT_EQ(prueba::bytes_de(destino), "{\n  \"clave\": \"Peña\"\n}");
  EXPECT_FALSE(std::filesystem::exists(carpeta / "datos.json.tmp"));
  EXPECT_EQ(archivo_json::leer(destino), (Json{{"clave", "Peña"}}));
}

class EscrituraQueFalla : public ::testing::TestWithParam<prueba::Estorbo> {};

// With a regular file as the parent, the target cannot exist and that parent is what must stay
// unchanged. With a folder on the ".tmp" name, it is the earlier target itself.
TEST_P(EscrituraQueFalla, LanzaElErrorYDejaElArchivoAnteriorIntacto) {
  prueba::CarpetaTemporal carpeta;
  const std::string anterior = "{\n  \"antes\": true\n}";
  const auto destino = prueba::preparar_estorbo(carpeta, GetParam(), "datos.json", anterior);
  EXPECT_THROW(archivo_json::escribir(destino, Json{{"despues", true}}), std::system_error);
  EXPECT_EQ(prueba::bytes_de(prueba::lo_que_no_debe_cambiar(carpeta, GetParam(), "datos.json")), anterior);
}

INSTANTIATE_TEST_SUITE_P(ArchivoJson, EscrituraQueFalla, ::testing::ValuesIn(prueba::ESTORBOS),
                         [](const auto& info) { return std::string(prueba::nombre_de(info.param)); });

// ---- Data files set aside --------------------------------------------------------------------------

namespace fs = std::filesystem;

// Takes the pending notices as pairs of damaged file and copy, which compare with ==. The call
// empties the list, so a second one gives only what was set aside in between.
std::vector<std::pair<fs::path, fs::path>> tomados() {
  std::vector<std::pair<fs::path, fs::path>> pares;
  for (const auto& apartado : apartados::tomar()) pares.emplace_back(apartado.danado, apartado.copia);
  return pares;
}

// Only the permission bits, without the file type. `stat` follows links, so for a link this is the
// mode of its target.
unsigned modo_de(const fs::path& ruta) {
  struct stat datos {};
  EXPECT_EQ(::stat(ruta.c_str(), &datos), 0) << ruta;
  return datos.st_mode & 0777;
}

const auto ES_OBJETO = [](const Json& datos) { return datos.is_object(); };

struct CasoDanado {
  const char* archivo;
  // "lista_arriba.json" is valid JSON and counts as damaged only because an object was asked for.
  bool con_forma;  // the reader asks for an object
};

class DatoDanado : public ::testing::TestWithParam<CasoDanado> {
 protected:
  // Drains notices left by earlier tests in the same process, which would otherwise show up in the
  // comparisons.
  void SetUp() override { apartados::tomar(); }
};

// Whatever makes a file unusable, it is kept byte for byte beside itself, readable by its owner only, and told.
TEST_P(DatoDanado, SeApartaUnaCopiaYSeAvisa) {
  prueba::CarpetaTemporal carpeta;
  const fs::path ruta = carpeta / "datos.json";
  const std::string bytes = prueba::bytes_de(FIXTURAS / GetParam().archivo);
  prueba::poner_bytes(ruta, bytes);
  const auto leido = GetParam().con_forma ? archivo_json::leer_dato(ruta, ES_OBJETO) : archivo_json::leer_dato(ruta);
  EXPECT_FALSE(leido.has_value());
  const fs::path copia = carpeta / "datos.dañado.json";
  EXPECT_EQ(prueba::bytes_de(copia), bytes);
  EXPECT_EQ(modo_de(copia), 0600u);
  EXPECT_EQ(prueba::bytes_de(ruta), bytes) << "the damaged file itself stays until a save replaces it";
  // The outer parentheses keep the commas between braces from being read as further macro
  // arguments.
  EXPECT_EQ(tomados(), (std::vector<std::pair<fs::path, fs::path>>{{ruta, copia}}));
  EXPECT_TRUE(tomados().empty()) << "told once";
}

INSTANTIATE_TEST_SUITE_P(
    ArchivoJson, DatoDanado,
    ::testing::Values(CasoDanado{"../vacio.json", false}, CasoDanado{"solo_espacios.json", false},
                      CasoDanado{"no_es_json.json", false}, CasoDanado{"cortado_a_medias.json", false},
                      CasoDanado{"utf8_invalido.json", false}, CasoDanado{"numero_fuera_de_rango.json", false},
                      CasoDanado{"dos_documentos.json", false}, CasoDanado{"lista_arriba.json", true}),
    [](const auto& info) { return fs::path(info.param.archivo).stem().string(); });

class Apartar : public ::testing::Test {
 protected:
  void SetUp() override { apartados::tomar(); }
  prueba::CarpetaTemporal carpeta;
  // Built from `carpeta`, so it must stay declared after it.
  const fs::path ruta = carpeta / "ajustes.json";
};

TEST_F(Apartar, LoQueSeUsaOLoQueFaltaNoDejaNada) {
  // A missing file is the normal first start, not damage: nothing is read, copied or told.
  EXPECT_FALSE(archivo_json::leer_dato(ruta).has_value());
  prueba::poner_bytes(ruta, "{\"asaltos\": 3}");
  EXPECT_EQ(archivo_json::leer_dato(ruta, ES_OBJETO), (Json{{"asaltos", 3}}));
  fs::remove(ruta);
  fs::create_directory(ruta);
  EXPECT_FALSE(archivo_json::leer_dato(ruta).has_value()) << "a folder in its place holds nothing to keep";
  EXPECT_EQ(fs::directory_iterator(carpeta.ruta())->path(), ruta);
  // The folder put there is the only entry, so none of the three reads left a copy or a temporary
  // file.
  EXPECT_EQ(std::distance(fs::directory_iterator(carpeta.ruta()), fs::directory_iterator()), 1);
  EXPECT_TRUE(tomados().empty());
}

TEST_F(Apartar, LaMismaAveriaUnaCopiaYOtraAveriaOtraCopiaSinPisarNinguna) {
  prueba::poner_bytes(ruta, "{ roto");
  archivo_json::leer_dato(ruta);
  // The second read finds a copy with the same bytes and leaves it at that, so the list below
  // holds one notice and not two.
  archivo_json::leer_dato(ruta);
  EXPECT_EQ(tomados(), (std::vector<std::pair<fs::path, fs::path>>{{ruta, carpeta / "ajustes.dañado.json"}}));
  EXPECT_FALSE(fs::exists(carpeta / "ajustes.dañado.2.json")) << "the same damage keeps its one copy";

  prueba::poner_bytes(ruta, "{ roto de otra manera");
  archivo_json::leer_dato(ruta);
  EXPECT_EQ(prueba::bytes_de(carpeta / "ajustes.dañado.json"), "{ roto");
  EXPECT_EQ(prueba::bytes_de(carpeta / "ajustes.dañado.2.json"), "{ roto de otra manera");
  // Only the second copy appears, since the earlier call to `tomados()` already took the first
  // notice.
  EXPECT_EQ(tomados(), (std::vector<std::pair<fs::path, fs::path>>{{ruta, carpeta / "ajustes.dañado.2.json"}}));
}

// Three names are taken in three ways: by a file with other bytes, by a folder, and by a link to a
// file with the very same bytes. The search passes over them without touching them and writes the
// copy under number 4.
TEST_F(Apartar, UnNombreDeCopiaOcupadoPorOtraCosaSeSalta) {
  prueba::poner_bytes(carpeta / "ajustes.dañado.json", "una copia hecha a mano");
  fs::create_directory(carpeta / "ajustes.dañado.2.json");
  prueba::poner_bytes(carpeta / "fuera.json", "{ roto");
  fs::create_symlink(carpeta / "fuera.json", carpeta / "ajustes.dañado.3.json");
  prueba::poner_bytes(ruta, "{ roto");
  EXPECT_FALSE(archivo_json::leer_dato(ruta).has_value());
  EXPECT_EQ(prueba::bytes_de(carpeta / "ajustes.dañado.json"), "una copia hecha a mano");
  EXPECT_TRUE(fs::is_symlink(carpeta / "ajustes.dañado.3.json")) << "a link is no copy, even of the same bytes";
  EXPECT_EQ(prueba::bytes_de(carpeta / "ajustes.dañado.4.json"), "{ roto");
  EXPECT_EQ(tomados(), (std::vector<std::pair<fs::path, fs::path>>{{ruta, carpeta / "ajustes.dañado.4.json"}}));
}

TEST_F(Apartar, SinPoderEscribirLaCopiaSeLeeComoSiFaltara) {
  // Every name a copy could take is taken: the reader gives up quietly, and tells of no copy.
  prueba::poner_bytes(ruta, "{ roto");
  // Takes the names from 1 to 1000 with folders, which can be neither matched as an earlier copy
  // nor replaced by one.
  for (int n = 1; n <= 1000; ++n) fs::create_directory(apartados::nombre_de_copia(ruta, n));
  EXPECT_FALSE(archivo_json::leer_dato(ruta).has_value());
  EXPECT_EQ(prueba::bytes_de(ruta), "{ roto");
  EXPECT_TRUE(tomados().empty());
}

// The first copy has no number; from the second on it goes before the extension, so "zonas.json"
// gives "zonas.dañado.json" and then "zonas.dañado.2.json".
TEST(NombreDeCopia, JuntoAlArchivoConSuExtension) {
  EXPECT_EQ(apartados::nombre_de_copia("/a/zonas.json", 1), fs::path("/a/zonas.dañado.json"));
  EXPECT_EQ(apartados::nombre_de_copia("/a/zonas.json", 2), fs::path("/a/zonas.dañado.2.json"));
  EXPECT_EQ(apartados::nombre_de_copia("jueces_dados_de_alta.json", 12),
            fs::path("jueces_dados_de_alta.dañado.12.json"));
}

// A file its owner made unreadable cannot be copied: it is moved aside as it is, out of the next save's way.
// Root reads everything, so then a child process that is nobody reads it.
TEST_F(Apartar, UnArchivoQueNoSePuedeLeerSeApartaEntero) {
  prueba::poner_bytes(ruta, "{\"asaltos\": 3}");
  fs::permissions(ruta, fs::perms::none);
  if (::geteuid() != 0) {
    EXPECT_FALSE(archivo_json::leer_dato(ruta).has_value());
    EXPECT_EQ(tomados(), (std::vector<std::pair<fs::path, fs::path>>{{ruta, carpeta / "ajustes.dañado.json"}}));
  } else {
    // Moving a file needs write permission on its folder, which the unprivileged child would not
    // have in one made by root.
    fs::permissions(carpeta.ruta(), fs::perms::all);
    const pid_t hijo = ::fork();
    ASSERT_GE(hijo, 0);
    // The child has its own copy of the notice list, which the parent cannot see, so it checks the
    // list itself and answers through its exit code. It leaves with `_exit`, so it neither removes
    // the parent's folder nor goes on with the tests.
    if (hijo == 0) {
      // The group is changed first: after giving up root's user id the process could no longer
      // change it.
      const bool nadie = ::setgid(65534) == 0 && ::setuid(65534) == 0;
      ::_exit(nadie && !archivo_json::leer_dato(ruta) && apartados::tomar().size() == 1 ? 0 : 1);
    }
    int estado = 0;
    ASSERT_EQ(::waitpid(hijo, &estado, 0), hijo);
    EXPECT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0);
  }
  EXPECT_FALSE(fs::exists(ruta));
  // The moved file kept its empty permissions, so the owner needs read permission back before the
  // bytes can be compared.
  fs::permissions(carpeta / "ajustes.dañado.json", fs::perms::owner_read);
  EXPECT_EQ(prueba::bytes_de(carpeta / "ajustes.dañado.json"), "{\"asaltos\": 3}");
}

}  // namespace

// ---- Who may read a written file -------------------------------------------------------------------

struct CasoDeAcceso {
  const char* nombre;
  archivo_json::Acceso acceso;
  // For a common file this mode survives, since opening an existing file to write does not change
  // its permissions: 0640 here ends as 0640. A private write ends as 0600 even over 0666.
  unsigned modo_del_temporal_viejo;  // a staging file a cut write left behind, 0 for none
  unsigned modo_esperado;
};

class AccesoAlEscribir : public ::testing::TestWithParam<CasoDeAcceso> {};

// Under the widest umask, a private file is its owner's alone whatever staging file it finds, and a common one
// is left as the folder's defaults make it.
TEST_P(AccesoAlEscribir, ElModoEsElPedido) {
  prueba::CarpetaTemporal carpeta;
  const fs::path ruta = carpeta / "datos.json";
  prueba::poner_bytes(ruta, "{}");
  ::chmod(ruta.c_str(), 0644);
  // Plays a write cut short earlier, with the staging file still lying there under the mode given.
  if (GetParam().modo_del_temporal_viejo != 0) {
    prueba::poner_bytes(carpeta / "datos.json.tmp", "viejo");
    ::chmod((carpeta / "datos.json.tmp").c_str(), GetParam().modo_del_temporal_viejo);
  }
  // With a mask of 0 the system takes no bits away, so the final mode shows what the writer itself
  // asked for. The mask belongs to the whole process and is put back right after the write.
  const mode_t antes = ::umask(0);
  archivo_json::escribir(ruta, Json{{"clave", "secreta"}}, GetParam().acceso);
  ::umask(antes);
  EXPECT_EQ(modo_de(ruta), GetParam().modo_esperado);
  EXPECT_EQ(archivo_json::leer(ruta), (Json{{"clave", "secreta"}}));
  EXPECT_FALSE(fs::exists(carpeta / "datos.json.tmp"));
}

// The common file with no old staging file ends as 0666, the default for a new file with nothing
// masked. The 0644 of the file it replaces is not carried over.
INSTANTIATE_TEST_SUITE_P(
    Modos, AccesoAlEscribir,
    ::testing::Values(CasoDeAcceso{"privado", archivo_json::Acceso::privado, 0, 0600},
                      CasoDeAcceso{"privado_sobre_un_temporal_abierto", archivo_json::Acceso::privado, 0666, 0600},
                      CasoDeAcceso{"comun", archivo_json::Acceso::comun, 0, 0666},
                      CasoDeAcceso{"comun_sobre_un_temporal", archivo_json::Acceso::comun, 0640, 0640}),
    [](const auto& info) { return std::string(info.param.nombre); });

// A private file is never written through a link planted where its staging file goes.
TEST(AccesoAlEscribir, ElPrivadoNoSigueUnEnlace) {
  prueba::CarpetaTemporal carpeta;
  const fs::path ajeno = carpeta / "ajeno";
  prueba::poner_bytes(ajeno, "de otro");
  // If the write followed the link, the private content would land in "ajeno", with that file's
  // owner and permissions.
  fs::create_symlink(ajeno, carpeta / "datos.json.tmp");
  EXPECT_THROW(archivo_json::escribir(carpeta / "datos.json", Json::object(), archivo_json::Acceso::privado),
               std::system_error);
  EXPECT_EQ(prueba::bytes_de(ajeno), "de otro");
  // The refusal comes before anything reaches the target's name, so no file is left there either.
  EXPECT_FALSE(fs::exists(carpeta / "datos.json"));
}
