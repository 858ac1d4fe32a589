/*
 * Exercises the registry that remembers which tablet scores for which corner: the random keys and
 * tokens, reading damaged files, saving, and adding, moving or removing tablets. The tests build a
 * `jueces::Jueces` either from a fixture with `cargar` or from entries made by `entrada`, and
 * mostly compare what it holds by token and in order. Whatever gets written goes to a temporary
 * folder, so the fixtures stay as recorded. The tests on `Registro` share one starting state, Ana
 * in red and Beto in blue with no file on disk yet, so the mere existence of the file tells
 * whether an operation saved.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "core/archivo_json.h"
#include "tablet/jueces.h"
#include "tests/comun/archivos_de_prueba.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace {

const std::filesystem::path TABLETS = std::filesystem::path(DATOS) / "tablets";

// The order is kept, so comparing the result with a list checks both which tablets remain and in
// what place. An entry with no `token` shows up as an empty string instead of vanishing.
std::vector<std::string> tokens_de(const std::vector<Json>& lista) {
  std::vector<std::string> tokens;
  for (const auto& entrada : lista) tokens.push_back(entrada.value("token", ""));
  return tokens;
}

// The linking time is fixed so that a saved registry can be compared byte for byte with a recorded
// file. A null `ultima` means the tablet has not been seen yet.
Json entrada(const std::string& nombre, const std::string& token, const std::string& rincon) {
  return {{"nombre", nombre},
          {"token", token},
          {"rincon", rincon},
          {"vinculada", "2025-03-07 18:00:00"},
          {"ultima", nullptr}};
}

// A monotonic clock the test moves by hand.
struct RelojDePrueba {
  double ahora = 5.0;  // a machine started a few seconds ago
  // The returned function reads `ahora` through `this`, so moving the clock is seen at once by
  // whoever holds the function. The clock must stay at its address and outlive that holder.
  reloj::FuenteDeTiempo fuente() {
    return [this] { return ahora; };
  }
};

// ---- Credentials ---------------------------------------------------------------------------

TEST(Credenciales, ClavesDeSeisDelAlfabetoSinParecidosYTodasLasLetrasSalen) {
  const std::string alfabeto = jueces::ALFABETO_DE_CLAVES;
  ASSERT_EQ(alfabeto.size(), 32u);
  for (char parecida : std::string("IO01")) EXPECT_EQ(alfabeto.find(parecida), std::string::npos) << parecida;
  std::set<char> vistas;
  std::set<std::string> claves;
  for (int i = 0; i < 2000; ++i) {
    const std::string clave = jueces::clave_de_sesion();
    ASSERT_EQ(clave.size(), 6u) << clave;
    for (char c : clave) {
      ASSERT_NE(alfabeto.find(c), std::string::npos) << clave;
      vistas.insert(c);
    }
    claves.insert(clave);
  }
  // 12000 draws: a character that never appears means the draw is not over all 32.
  EXPECT_EQ(vistas.size(), 32u);
  // Six characters out of 32 make 2^30 keys, about a thousand million. 2000 random ones almost
  // never repeat, and the bound still tolerates nine repeats so that chance cannot fail the test.
  EXPECT_GT(claves.size(), 1990u);
}

TEST(Credenciales, TokensDeCuarentaYTresEnBase64SeguroParaDirecciones) {
  std::set<std::string> tokens;
  std::set<char> vistas;
  for (int i = 0; i < 500; ++i) {
    const std::string token = jueces::token_de_dispositivo();
    // 43 is the length of 32 bytes in base64 without padding: 256 bits at six per character are
    // 42.7, rounded up.
    ASSERT_EQ(token.size(), 43u) << token;
    for (char c : token) {
      // `isalnum` is undefined for negative values, and a plain `char` may be signed, hence the
      // cast.
      ASSERT_TRUE(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_') << token;
      vistas.insert(c);
    }
    tokens.insert(token);
  }
  EXPECT_EQ(tokens.size(), 500u);
  // Across 500 tokens there are 21500 characters, so each of the two signs is expected some 336
  // times. Missing either one cannot be put down to luck.
  EXPECT_TRUE(vistas.count('-') && vistas.count('_')) << "the URL-safe alphabet, not '+' and '/'";
}

struct Comparacion {
  std::string a, b;
  bool iguales;
};

class Iguales : public ::testing::TestWithParam<Comparacion> {};

// Both orders are tried because a comparison that stops at the end of its first text would call
// "abc" and "abcd" equal one way round and different the other.
TEST_P(Iguales, ComparaTextosEnteros) {
  EXPECT_EQ(jueces::iguales(GetParam().a, GetParam().b), GetParam().iguales);
  EXPECT_EQ(jueces::iguales(GetParam().b, GetParam().a), GetParam().iguales);
}

INSTANTIATE_TEST_SUITE_P(Casos, Iguales,
                         ::testing::Values(Comparacion{"abc", "abc", true}, Comparacion{"abc", "abd", false},
                                           Comparacion{"abc", "abcd", false}, Comparacion{"abc", "ABC", false},
                                           Comparacion{"", "a", false}, Comparacion{"xbc", "abc", false}));

TEST(Credenciales, AhoraEnFormaLocalConCerosALaIzquierda) {
  const std::string ahora = jueces::ahora();
  // The length proves the padding: "2025-03-07 18:00:00" has 19 characters, and a month or an hour
  // written with one digit would make it shorter and shift the separators checked below.
  ASSERT_EQ(ahora.size(), 19u) << ahora;
  for (std::size_t i : {4u, 7u}) EXPECT_EQ(ahora[i], '-');
  EXPECT_EQ(ahora[10], ' ');
  for (std::size_t i : {13u, 16u}) EXPECT_EQ(ahora[i], ':');
}

// ---- Loading a damaged file ------------------------------------------------------------------

struct ArchivoDeTablets {
  // Relative to `TABLETS`, so a case may also climb out of that folder, as "../vacio.json" does.
  const char* archivo;
  std::vector<std::string> tokens;  // what stays, in order
};

class CargarTablets : public ::testing::TestWithParam<ArchivoDeTablets> {};

// Loading must give a usable registry whatever the file holds, even when there is none: damage
// costs the bad entries or the whole list, but never throws. `cuantas` has to agree with the list
// that was kept, not with the entries read.
TEST_P(CargarTablets, QuedaLoQueSirveYNadaFalla) {
  const auto registro = jueces::Jueces::cargar(prueba::Fixtura(TABLETS / GetParam().archivo).ruta());
  EXPECT_EQ(tokens_de(registro->lista()), GetParam().tokens);
  EXPECT_EQ(registro->cuantas(), GetParam().tokens.size());
}

// GoogleTest accepts only letters, digits and underscores in a case name, so the name is the bare
// stem: "../vacio.json" becomes "vacio". Two cases with the same stem would clash.
INSTANTIATE_TEST_SUITE_P(
    Archivos, CargarTablets,
    ::testing::Values(ArchivoDeTablets{"no_existe.json", {}}, ArchivoDeTablets{"no_es_json.json", {}},
                      ArchivoDeTablets{"../vacio.json", {}}, ArchivoDeTablets{"cortado_a_medias.json", {}},
                      ArchivoDeTablets{"lista_en_lugar_de_objeto.json", {}},
                      ArchivoDeTablets{"tablets_no_es_lista.json", {}}, ArchivoDeTablets{"sin_tablets.json", {}},
                      // The later red tablet wins, in the place where red first appeared.
                      ArchivoDeTablets{"dos_para_el_rojo.json", {"t-carla", "t-beto"}},
                      // A tablet without a corner scores for red, so it competes for red's place.
                      ArchivoDeTablets{"sin_rincon_cuenta_como_rojo.json", {"t-carla", "t-beto"}},
                      ArchivoDeTablets{"entradas_sin_token.json", {"t-beto"}},
                      // A `rincon` that is there but no corner (a number, null, another colour) is damage: the
                      // entry is dropped instead of taking red's place from the good red tablet before it.
                      ArchivoDeTablets{"rincon_que_no_es_rincon.json", {"t-ana", "t-beto"}},
                      ArchivoDeTablets{"con_marca_de_orden.json", {"t-ana"}},
                      ArchivoDeTablets{"miembro_extra.json", {"t-ana"}}),
    [](const auto& info) { return std::filesystem::path(info.param.archivo).stem().string(); });

TEST(CargarTablets, UnNombreDeMasSeCortaAlLeerlo) {
  const auto registro = jueces::Jueces::cargar(prueba::Fixtura(TABLETS / "nombre_de_mas.json").ruta());
  std::string nombre = "Juez ";
  // With the five characters of "Juez " this makes 80 characters but 155 bytes, since each "ñ"
  // takes two in UTF-8. The limit therefore counts characters; a cut at 80 bytes would leave a
  // much shorter name.
  for (int i = 0; i < 75; ++i) nombre += "ñ";
  EXPECT_EQ(registro->lista().at(0)["nombre"], nombre);
  EXPECT_EQ(registro->oir("t-ana")->nombre, nombre);
}

TEST(CargarTablets, UnMiembroDesconocidoLlegaIntactoAlArchivoGuardado) {
  prueba::CarpetaTemporal carpeta;
  const auto ruta = carpeta / "tablets.json";
  // `guardar` writes back to the path the registry was loaded from, so the fixture is copied
  // first.
  std::filesystem::copy_file(TABLETS / "miembro_extra.json", ruta);
  jueces::Jueces::cargar(ruta)->guardar();
  const auto guardado = archivo_json::leer(ruta);
  ASSERT_TRUE(guardado);
  // Members the registry does not use, whether plain text or a nested object, have to survive a
  // load and a save.
  EXPECT_EQ((*guardado)["tablets"][0]["modelo"], "Galaxy Tab A");
  EXPECT_EQ((*guardado)["tablets"][0]["notas"], Json({{"bateria", 80}}));
}

// ---- Saving ------------------------------------------------------------------------------------

TEST(GuardarTablets, ElArchivoEsElDeSiempreByteAByte) {
  prueba::CarpetaTemporal carpeta;
  Json beto = entrada("Beto", "t-beto", "azul");
  beto["vinculada"] = "2025-03-07 18:31:00";
  beto["ultima"] = "2025-03-07 18:40:00";
  // Added after the usual members, so the recorded bytes also fix where an extra member is
  // written.
  beto["modelo"] = "Galaxy Tab A";
  Json nunez = entrada("Señora Núñez", "t-nunez", "rojo");
  nunez["vinculada"] = "2025-03-07 18:30:05";
  jueces::Jueces registro({nunez, beto}, carpeta / "tablets.json");
  registro.guardar();
  EXPECT_EQ(prueba::bytes_de(carpeta / "tablets.json"), prueba::bytes_de(TABLETS / "guardado.json"));
  // The temporary file must be gone once the save has succeeded.
  EXPECT_FALSE(std::filesystem::exists(carpeta / "tablets.json.tmp"));
}

TEST(GuardarTablets, CreaLaCarpetaQueFalta) {
  prueba::CarpetaTemporal carpeta;
  jueces::Jueces registro({entrada("Ana", "t-ana", "rojo")}, carpeta / "nueva" / "tablets.json");
  registro.guardar();
  EXPECT_TRUE(std::filesystem::exists(carpeta / "nueva" / "tablets.json"));
}

#ifndef _WIN32
// The mask leaves just the permission bits, as `st_mode` also carries the file type. The check is
// an `EXPECT` because GoogleTest's `ASSERT` macros cannot be used in a function that returns a
// value; after a failed `stat` the zeroed struct gives mode 0.
unsigned modo_de(const std::filesystem::path& ruta) {
  struct stat datos {};
  EXPECT_EQ(::stat(ruta.c_str(), &datos), 0) << ruta;
  return datos.st_mode & 0777;
}

TEST(GuardarTablets, SoloElDuenoPuedeLeerLasCredenciales) {
  prueba::CarpetaTemporal carpeta;
  const auto ruta = carpeta / "tablets.json";
  // An earlier file readable by all and a stale temporary file left by a cut write.
  prueba::poner_bytes(ruta, "{}");
  ::chmod(ruta.c_str(), 0644);
  // The mode given when a file is created is ignored if the file already exists, so a leftover
  // temporary file could pass its wide permissions on to the final one.
  prueba::poner_bytes(carpeta / "tablets.json.tmp", "viejo");
  ::chmod((carpeta / "tablets.json.tmp").c_str(), 0666);
  // The mask belongs to the whole process, so the previous one is kept here and put back right
  // after the save, before anything is checked.
  const mode_t antes = ::umask(0);  // the widest umask must not widen the file either
  jueces::Jueces registro({entrada("Ana", "t-ana", "rojo")}, ruta);
  registro.guardar();
  ::umask(antes);
  EXPECT_EQ(modo_de(ruta), 0600u);
}
#endif

class FalloAlGuardar : public ::testing::TestWithParam<prueba::Estorbo> {};

// Each obstacle makes writing to `ruta` impossible. Operations whose purpose is to save must tell
// the caller with an exception, while a lookup has to go on answering, since a full or broken disk
// should not shut out a judge.
TEST_P(FalloAlGuardar, LlegaAQuienGuardaPeroNoAlBuscarPorToken) {
  prueba::CarpetaTemporal carpeta;
  const auto ruta = prueba::preparar_estorbo(carpeta, GetParam(), "tablets.json", "anterior");
  jueces::Jueces registro({entrada("Ana", "t-ana", "rojo"), entrada("Beto", "t-beto", "azul")}, ruta);
  EXPECT_THROW(registro.guardar(), std::system_error);
  EXPECT_THROW(registro.asignar("t-ana", "azul"), std::system_error);
  EXPECT_THROW(registro.olvidar("t-beto"), std::system_error);
  // The time of sight is saved by the way: its failure is no failure.
  std::optional<Json> hallada;
  EXPECT_NO_THROW(hallada = registro.por_token("t-ana"));
  ASSERT_TRUE(hallada);
  EXPECT_EQ((*hallada)["nombre"], "Ana");
  // The lookup above noted a sight, so there is something to save: false here comes from the
  // failed write, not from having nothing to do.
  EXPECT_NO_THROW(EXPECT_FALSE(registro.apuntar_lo_visto()));
  // A failed save must leave the earlier content whole, not cut or emptied.
  EXPECT_EQ(prueba::bytes_de(prueba::lo_que_no_debe_cambiar(carpeta, GetParam(), "tablets.json")), "anterior");
}

INSTANTIATE_TEST_SUITE_P(Estorbos, FalloAlGuardar,
                         ::testing::Values(prueba::Estorbo::padre_es_un_archivo,
                                           prueba::Estorbo::temporal_es_una_carpeta),
                         [](const auto& info) { return std::string(prueba::nombre_de(info.param)); });

// ---- Registering, moving, removing ---------------------------------------------------------

class Registro : public ::testing::Test {
 protected:
  // The order of these members matters. The registry is built last, from the path and the clock,
  // and is destroyed first, while the folder and the clock it refers to still exist.
  prueba::CarpetaTemporal carpeta;
  std::filesystem::path ruta = carpeta / "tablets.json";
  RelojDePrueba reloj;
  jueces::Jueces registro{{entrada("Ana", "t-ana", "rojo"), entrada("Beto", "t-beto", "azul")}, ruta, reloj.fuente()};
};

TEST_F(Registro, UnaNuevaDelRinconEchaALaAnteriorYSuTokenYaNoSirve) {
  const Json nueva = registro.anadir("Carla", "t-carla", "azul");
  EXPECT_EQ(nueva["nombre"], "Carla");
  EXPECT_EQ(nueva["rincon"], "azul");
  EXPECT_TRUE(nueva["ultima"].is_null());
  EXPECT_EQ(nueva["vinculada"].get<std::string>().size(), 19u);
  // The newcomer goes to the end of the list; it does not take the place of the one it replaces.
  EXPECT_EQ(tokens_de(registro.lista()), (std::vector<std::string>{"t-ana", "t-carla"}));
  EXPECT_FALSE(registro.por_token("t-beto"));
  EXPECT_EQ(registro.por_rincon("azul").size(), 1u);
  EXPECT_FALSE(std::filesystem::exists(ruta)) << "registering alone does not save";
}

// Leaving the corner out means red, so Ana, who had red, is thrown out and Beto stays.
TEST_F(Registro, SinRinconSeRegistraParaElRojo) {
  registro.anadir("Carla", "t-carla");
  EXPECT_EQ(tokens_de(registro.lista()), (std::vector<std::string>{"t-beto", "t-carla"}));
  EXPECT_EQ(tokens_de(registro.por_rincon("rojo")), (std::vector<std::string>{"t-carla"}));
}

TEST_F(Registro, MoverAlRinconOcupadoLosIntercambiaYGuarda) {
  const auto movida = registro.asignar("t-ana", "azul");
  ASSERT_TRUE(movida);
  EXPECT_EQ((*movida)["rincon"], "azul");
  EXPECT_EQ(tokens_de(registro.por_rincon("azul")), (std::vector<std::string>{"t-ana"}));
  EXPECT_EQ(tokens_de(registro.por_rincon("rojo")), (std::vector<std::string>{"t-beto"}));
  // Read back from disk because `asignar` saves on its own, without a call to `guardar`. The swap
  // changes the corners and not the order: Ana is still entry 0.
  const auto guardado = archivo_json::leer(ruta);
  ASSERT_TRUE(guardado);
  EXPECT_EQ((*guardado)["tablets"][0]["rincon"], "azul");
  EXPECT_EQ((*guardado)["tablets"][1]["rincon"], "rojo");
}

TEST_F(Registro, UnaSinRinconMovidaAlAzulDejaSuSitioRojoALaOtra) {
  // Ana has no `rincon` member at all and merely counts as red. The swap must give Beto that
  // implied red; copying her missing member would lose it.
  jueces::Jueces viejo({{{"nombre", "Ana"}, {"token", "t-ana"}}, entrada("Beto", "t-beto", "azul")}, ruta);
  ASSERT_TRUE(viejo.asignar("t-ana", "azul"));
  EXPECT_EQ(tokens_de(viejo.por_rincon("rojo")), (std::vector<std::string>{"t-beto"}));
  EXPECT_EQ(tokens_de(viejo.por_rincon("azul")), (std::vector<std::string>{"t-ana"}));
}

struct MovidaImposible {
  const char* token;
  const char* rincon;
};

// `Registro` is already a `Test`, so the parameter comes through `WithParamInterface`;
// `TestWithParam` would bring in a second `Test` base.
class MoverNada : public Registro, public ::testing::WithParamInterface<MovidaImposible> {};

TEST_P(MoverNada, DaAusenteYNoGuarda) {
  EXPECT_FALSE(registro.asignar(GetParam().token, GetParam().rincon));
  EXPECT_FALSE(std::filesystem::exists(ruta));
  EXPECT_EQ(tokens_de(registro.por_rincon("rojo")), (std::vector<std::string>{"t-ana"}));
}

// Two refusals for the corner, an unknown one and an empty one, and two for the token, likewise.
// An empty corner is not taken as red here, unlike a missing one when registering.
INSTANTIATE_TEST_SUITE_P(Casos, MoverNada,
                         ::testing::Values(MovidaImposible{"t-ana", "verde"}, MovidaImposible{"t-ana", ""},
                                           MovidaImposible{"t-nadie", "azul"}, MovidaImposible{"", "azul"}));

TEST_F(Registro, OlvidarQuitaYGuardaSoloSiHabiaAlgo) {
  EXPECT_FALSE(registro.olvidar("t-nadie"));
  EXPECT_FALSE(std::filesystem::exists(ruta));
  EXPECT_TRUE(registro.olvidar("t-ana"));
  EXPECT_EQ(tokens_de(registro.lista()), (std::vector<std::string>{"t-beto"}));
  const auto guardado = archivo_json::leer(ruta);
  ASSERT_TRUE(guardado);
  EXPECT_EQ((*guardado)["tablets"].size(), 1u);
  EXPECT_FALSE(registro.por_token("t-ana"));
}

TEST_F(Registro, UnTokenVacioOParecidoNoEncuentraNada) {
  // A token matches only whole and with the same case: a prefix, an extra character or a trailing
  // space finds nobody.
  for (const char* token : {"", "t-an", "t-ana ", "T-ANA", "t-anax"}) EXPECT_FALSE(registro.por_token(token)) << token;
  EXPECT_FALSE(std::filesystem::exists(ruta));
}

// Looking a tablet up never writes the file; the times of sight are saved apart, the first time at
// once and then at most once a minute, and only when some lookup noted one.
TEST_F(Registro, LoVistoSeGuardaAparteLaPrimeraVezYLuegoComoMuchoUnaVezPorMinuto) {
  EXPECT_FALSE(registro.apuntar_lo_visto()) << "nothing seen, nothing to save";
  // The monotonic clock reads 5 s: a machine started moments ago must save all the same.
  const auto primera = registro.por_token("t-ana");
  ASSERT_TRUE(primera);
  EXPECT_FALSE((*primera)["ultima"].is_null());
  EXPECT_FALSE(std::filesystem::exists(ruta)) << "a lookup waited for the disk";
  EXPECT_TRUE(registro.apuntar_lo_visto());
  ASSERT_TRUE(std::filesystem::exists(ruta));
  EXPECT_FALSE((*archivo_json::leer(ruta))["tablets"][0]["ultima"].is_null());

  // The file is removed so that its reappearance can only come from a new save.
  std::filesystem::remove(ruta);
  // The save happened at 5 s and the clock now reads 64, so 59 s have passed and saving is
  // refused. One more second makes exactly 60, which is already enough. Beto's sight stays pending
  // in between and is not lost.
  reloj.ahora += 59.0;
  ASSERT_TRUE(registro.por_token("t-beto"));
  EXPECT_FALSE(registro.apuntar_lo_visto());
  EXPECT_FALSE(std::filesystem::exists(ruta)) << "a second save within the minute";
  EXPECT_FALSE(registro.lista()[1]["ultima"].is_null()) << "the time of sight is current in memory";

  reloj.ahora += 1.0;
  EXPECT_TRUE(registro.apuntar_lo_visto()) << "what was seen within the minute is saved after it";
  EXPECT_TRUE(std::filesystem::exists(ruta));
  reloj.ahora += 120.0;
  EXPECT_FALSE(registro.apuntar_lo_visto()) << "nobody seen since the last save";
}

// The look-up of every request hands out only who the tablet is, and notes its sight as the full one does.
TEST_F(Registro, OirDiceQuienEsYApuntaCuandoSeLaVio) {
  EXPECT_TRUE(registro.lista()[1]["ultima"].is_null());
  const auto beto = registro.oir("t-beto");
  ASSERT_TRUE(beto);
  EXPECT_EQ(beto->token, "t-beto");
  EXPECT_EQ(beto->nombre, "Beto");
  EXPECT_EQ(beto->rincon, "azul");
  EXPECT_EQ(registro.lista()[1]["ultima"].get<std::string>().size(), 19u) << "the time of sight, as a date";
  // Both ways of listing must show the same time of sight, so neither may serve an older copy.
  EXPECT_EQ(registro.por_rincon("azul")[0]["ultima"], registro.lista()[1]["ultima"]);
  EXPECT_TRUE(registro.lista()[0]["ultima"].is_null()) << "only the tablet heard";
  EXPECT_DOUBLE_EQ(*registro.visto_hace("t-beto"), 0.0);
  EXPECT_TRUE(registro.apuntar_lo_visto());
  EXPECT_FALSE((*archivo_json::leer(ruta))["tablets"][1]["ultima"].is_null());
  for (const char* token : {"", "t-bet", "T-BETO"}) EXPECT_FALSE(registro.oir(token)) << token;
  EXPECT_FALSE(registro.oir("t-ana ").has_value());
  // The failed search with a trailing space just above must not count as hearing Ana.
  EXPECT_FALSE(registro.visto_hace("t-ana"));
}

TEST_F(Registro, SabeCuantoHaceQueOyoACadaTabletPorSuToken) {
  // Loaded from the file: nothing heard in this run yet, whatever `ultima` says of an earlier one.
  EXPECT_FALSE(registro.visto_hace("t-ana"));
  ASSERT_TRUE(registro.por_token("t-ana"));
  reloj.ahora += 4.25;
  // The age comes from the hand-moved clock, 9.25 less 5, and not from the `ultima` date. These
  // values are exact in binary.
  EXPECT_DOUBLE_EQ(*registro.visto_hace("t-ana"), 4.25);
  EXPECT_FALSE(registro.visto_hace("t-beto")) << "each tablet is heard on its own";
  EXPECT_FALSE(registro.por_token("t-anax"));
  EXPECT_DOUBLE_EQ(*registro.visto_hace("t-ana"), 4.25) << "a token that finds nothing is no news of anyone";
  ASSERT_TRUE(registro.por_token("t-ana"));
  EXPECT_DOUBLE_EQ(*registro.visto_hace("t-ana"), 0.0);

  // The device registering is heard; the tablet it throws out, or one removed, is heard no more.
  ASSERT_TRUE(registro.por_token("t-beto"));
  registro.anadir("Carla", "t-carla", "azul");
  EXPECT_DOUBLE_EQ(*registro.visto_hace("t-carla"), 0.0);
  EXPECT_FALSE(registro.visto_hace("t-beto"));
  registro.olvidar("t-ana");
  EXPECT_FALSE(registro.visto_hace("t-ana"));
  EXPECT_FALSE(registro.visto_hace(""));
}

TEST_F(Registro, LaMesaYLosJuecesSeNombranSinDarJamasUnToken) {
  // This also throws Beto out of blue, which is why "t-beto" is expected as plain "juez" below,
  // the same answer as for a tablet with an empty name or an unknown token. The empty token stands
  // for the table itself.
  registro.anadir("", "t-sin-nombre", "azul");
  const auto nombrar = registro.nombrador();
  const std::vector<std::pair<std::string, std::string>> casos = {
      {"", "mesa"}, {"t-ana", "Ana"}, {"t-sin-nombre", "juez"}, {"t-beto", "juez"}, {"t-ana ", "juez"}};
  for (const auto& [juez, nombre] : casos) {
    EXPECT_EQ(registro.nombre_del_juez(juez), nombre) << juez;
    EXPECT_EQ(nombrar(juez), nombre) << juez;
  }
  // The naming taken before a removal keeps the registry as it was at that moment.
  registro.olvidar("t-ana");
  EXPECT_EQ(registro.nombre_del_juez("t-ana"), "juez");
  EXPECT_EQ(nombrar("t-ana"), "Ana");
}

}  // namespace
