// The store on a real server: sending a tournament, claiming, results, give-back, correction, and the checks
// that refuse what must never be written, whoever writes it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <thread>

#include "carpeta_temporal.h"
#include "compartido/esquema.h"
#include "compartido/pg.h"
#include "compartido/tienda.h"
#include "servidor_de_prueba.h"

using namespace compartido;

namespace {

// People named "Persona 1"…, or "<prefijo> 1"… when a test needs two categories of other people.
torneo::Torneo de_personas(const std::string& categoria, const std::string& tipo, int cuantas,
                           const std::string& prefijo = "Persona", int vueltas = 2) {
  std::vector<std::string> nombres, clubes;
  for (int i = 1; i <= cuantas; ++i) {
    nombres.push_back(prefijo + " " + std::to_string(i));
    // Clubs go round in threes, starting at 1: Persona 1 gets "Club 1", Persona 2 "Club 2",
    // Persona 3 "Club 0", Persona 4 "Club 1" again.
    clubes.push_back("Club " + std::to_string(i % 3));
  }
  // `categoria` fills both the first and the third argument. The stored fight takes its category
  // from the third, as the test of the name shaped as SQL shows by giving the two different texts.
  return torneo::Torneo(categoria, tipo, categoria, nombres, vueltas, clubes);
}

// Builds the result for a claim. It carries the claim's own `intento`, which is how the store
// tells a live claim from one given back. The points stay 3 to 1 for red whoever wins, so a result
// for "azul" is accepted on the winner it names and not on the points.
Resultado gana(const Tomada& t, const std::string& ganador) {
  return {t.pelea.numero, t.intento, ganador, {{"rojo", 3}, {"azul", 1}}, {{"resumen", {{"ganador", ganador}}}}};
}

// Looks a fight up by its number inside its category; `numero`, which claims and corrections use,
// is another number. The reference points into `peleas`: keep that vector alive, or copy the fight
// in the same expression when the vector is a temporary. A missing fight throws, so a test fails
// here instead of reading a wrong one.
const Pelea& por_numero(const std::vector<Pelea>& peleas, const std::string& categoria, long long numero) {
  for (const auto& p : peleas)
    if (p.categoria == categoria && p.pelea == numero) return p;
  throw std::runtime_error("no está la pelea");
}

// Two mats on one new database per test. The members are built in the order they are declared, and
// that order matters: the folder holds the password file that `conexion` names, and both stores
// connect through `conexion`.
class Evento : public ::testing::Test {
 protected:
  prueba::CarpetaTemporal carpeta;
  Conexion conexion = prueba::base_nueva("Tatami 1", carpeta.ruta());
  Tienda mesa1{conexion};
  Tienda mesa2{prueba::otra_mesa(conexion, "Tatami 2")};
};

}  // namespace

// Five people: three byes and a fight in the first round; the two byes that meet are ready at once.
TEST_F(Evento, ElCuadroEnteroSeDibujaAlSubirYLosPasesYaAvanzan) {
  // Five people fill a bracket of eight places: fights 1 to 4 are the first round, 5 and 6 the
  // semifinals, 7 the final, so seven rows exist from the start. Fights 1 to 3 are byes, and fight
  // 4 is the only one with two people.
  mesa1.subir_torneo(de_personas("Cinco", torneo::ELIMINACION, 5));
  const auto peleas = mesa1.peleas();
  ASSERT_EQ(peleas.size(), 7u);
  EXPECT_EQ(por_numero(peleas, "Cinco", 1).estado, TERMINADA);
  EXPECT_EQ(por_numero(peleas, "Cinco", 4).estado, LISTA);
  // The winners of byes 1 and 2 meet here, red from the first and blue from the second, so it is
  // ready before anyone has fought.
  const Pelea& de_pases = por_numero(peleas, "Cinco", 5);
  EXPECT_EQ(de_pases.estado, LISTA);
  EXPECT_EQ(de_pases.rojo->nombre, "Persona 1");
  EXPECT_EQ(de_pases.azul->nombre, "Persona 2");
  EXPECT_EQ(de_pases.azul->club, "Club 2");
  const Pelea& media = por_numero(peleas, "Cinco", 6);
  EXPECT_EQ(media.estado, ESPERANDO);
  EXPECT_EQ(media.rojo->nombre, "Persona 3");
  // The blue corner stays empty until fight 4 has a winner; red came from bye 3.
  EXPECT_FALSE(media.azul);
  EXPECT_EQ(por_numero(peleas, "Cinco", 7).estado, ESPERANDO);
  // The reason names the awaited fight by its `numero`, so the expected text looks that up instead
  // of writing 4.
  EXPECT_EQ(por_que_espera(media, mesa1.listas(), peleas),
            "Espera al ganador de la pelea " + std::to_string(por_numero(peleas, "Cinco", 4).numero));
  // A category already stored is refused even from another mat and with another number of people.
  EXPECT_THROW(mesa2.subir_torneo(de_personas("Cinco", torneo::ELIMINACION, 3)), Rechazo);
}

// Categories prepared together go in together: one refused leaves none of them.
TEST_F(Evento, VariasCategoriasEnUnPasoTodasONinguna) {
  mesa1.subir_torneo(de_personas("Ya estaba", torneo::ELIMINACION, 2, "Otra"));
  // The first tournament of the pair is valid by itself. It must still leave no row when the
  // second repeats a stored category, so the count below stays at the single fight of the first
  // upload.
  EXPECT_THROW(mesa1.subir_torneos(
                   {de_personas("Nueva", torneo::ELIMINACION, 4), de_personas("Ya estaba", torneo::PUNTUACION, 3)}),
               Rechazo);
  EXPECT_EQ(mesa1.peleas().size(), 1u);
  // "Nueva" goes in now, which also shows that the refused attempt did not leave its name taken.
  mesa1.subir_torneos({de_personas("Nueva", torneo::ELIMINACION, 4), de_personas("Liga", torneo::PUNTUACION, 3)});
  EXPECT_EQ(mesa1.torneos().size(), 3u);
}

// Outside text goes in as parameters: a name shaped as SQL is stored as it is and changes nothing else.
TEST_F(Evento, UnNombreConSqlSeGuardaTalCual) {
  // Pasted into a statement, the quote after "O'Brien" would close the text and the rest would run
  // as SQL.
  const std::string raro = "O'Brien'); DROP TABLE pelea; --";
  // Two people and one round give exactly one fight. The category and the club carry quotes too,
  // and Ana's club is empty.
  mesa1.subir_torneo(torneo::Torneo("Liga", torneo::PUNTUACION, "Cat'; --", {raro, "Ana"}, 1, {"Club \"X\"", ""}));
  const auto peleas = mesa1.peleas();
  ASSERT_EQ(peleas.size(), 1u);
  EXPECT_EQ(peleas[0].categoria, "Cat'; --");
  EXPECT_EQ(peleas[0].rojo->nombre, raro);
  EXPECT_EQ(peleas[0].rojo->club, "Club \"X\"");
}

TEST_F(Evento, TomarEnviarYVolverAEnviarCuentaUnaVez) {
  mesa1.subir_torneo(de_personas("Cuatro", torneo::ELIMINACION, 4));
  const auto tomada = mesa1.tomar();
  ASSERT_TRUE(tomada);
  EXPECT_EQ(tomada->pelea.pelea, 1);
  EXPECT_EQ(tomada->pelea.mesa, "Tatami 1");
  // A claim whose answer was lost is found again, not doubled.
  EXPECT_EQ(mesa1.tomar()->intento, tomada->intento);
  // The second mat gets the other semifinal, since the first one is already held.
  const auto otra = mesa2.tomar();
  ASSERT_TRUE(otra);
  EXPECT_EQ(otra->pelea.pelea, 2);
  // Both semifinals are on mats and the final still lacks its people, so a third mat is offered
  // nothing.
  EXPECT_FALSE(Tienda(prueba::otra_mesa(conexion, "Tatami 3")).tomar());

  EXPECT_EQ(mesa1.enviar(gana(*tomada, "azul")), Respuesta::ACEPTADO);
  // Sending again after a lost answer is harmless: the same claim with the same result is
  // acknowledged as already noted and not counted again.
  EXPECT_EQ(mesa1.enviar(gana(*tomada, "azul")), Respuesta::YA_ANOTADO);
  auto final = por_numero(mesa1.peleas(), "Cuatro", 3);
  EXPECT_EQ(final.estado, ESPERANDO);
  // Blue won fight 1, and blue there was Persona 2; the winner of fight 1 takes the final's red
  // corner.
  EXPECT_EQ(final.rojo->nombre, "Persona 2");
  // The semifinal's winner is in; the final is ready as soon as the other one is, without waiting for a round.
  EXPECT_EQ(mesa2.enviar(gana(*otra, "rojo")), Respuesta::ACEPTADO);
  final = por_numero(mesa1.peleas(), "Cuatro", 3);
  EXPECT_EQ(final.estado, LISTA);
  EXPECT_EQ(final.azul->nombre, "Persona 3");
}

// The `intento` of a claim decides who may send a result. Giving a fight back ends that claim, and
// the next one gets a new value, so a late result from the first mat cannot pass for the second's.
TEST_F(Evento, UnaPeleaDevueltaNoEsDeLaMesaQueLaTeniaYOtraLaTermina) {
  mesa1.subir_torneo(de_personas("Dos", torneo::ELIMINACION, 2));
  const auto muerta = mesa1.tomar();
  ASSERT_TRUE(muerta);
  EXPECT_FALSE(mesa2.tomar());
  // The mat giving the fight back is not the one that held it, which is what frees a fight from a
  // mat that died. The second call returns false because the fight is no longer on a mat.
  EXPECT_TRUE(mesa2.devolver(muerta->pelea.numero));
  EXPECT_FALSE(mesa2.devolver(muerta->pelea.numero));
  const auto viva = mesa2.tomar();
  ASSERT_TRUE(viva);
  EXPECT_NE(viva->intento, muerta->intento);
  EXPECT_EQ(mesa1.enviar(gana(*muerta, "rojo")), Respuesta::NO_ES_TUYO);
  EXPECT_EQ(mesa2.enviar(gana(*viva, "azul")), Respuesta::ACEPTADO);
  // Once the fight is finished the old claim still gets NO_ES_TUYO, not YA_ANOTADO: a stale result
  // must not look like a repeat of the accepted one.
  EXPECT_EQ(mesa1.enviar(gana(*muerta, "rojo")), Respuesta::NO_ES_TUYO);
  EXPECT_EQ(mesa1.peleas()[0].ganador, "azul");
}

TEST_F(Evento, UnEmpateSoloCabeEnLaLiga) {
  mesa1.subir_torneo(de_personas("Cuadro", torneo::ELIMINACION, 2));
  const auto cuadro = mesa1.tomar();
  EXPECT_EQ(mesa1.enviar(gana(*cuadro, "empate")), Respuesta::RECHAZADO);
  // A refused result changes nothing: the fight stays on its mat and can still be finished
  // properly.
  EXPECT_EQ(mesa1.peleas()[0].estado, EN_MESA);
  // The prefix "Otra" matters. Persona 1 and Persona 2 are still on the first mat, and a league
  // with the same names would have its fight held back.
  mesa2.subir_torneo(de_personas("Liga", torneo::PUNTUACION, 2, "Otra"));
  const auto liga = mesa2.tomar();
  ASSERT_TRUE(liga);
  EXPECT_EQ(liga->pelea.categoria, "Liga");
  EXPECT_EQ(mesa2.enviar(gana(*liga, "empate")), Respuesta::ACEPTADO);
}

// In a round robin one person is in many ready fights: while one is on a mat, the others are not offered.
TEST_F(Evento, QuienEstaEnUnaMesaNoSeOfreceAOtra) {
  // Three people give three fights, 1-2, 1-3 and 2-3, and any two of them share somebody. One
  // claim therefore holds back the other two.
  mesa1.subir_torneo(de_personas("Liga", torneo::PUNTUACION, 3, "Persona", 3));
  ASSERT_EQ(mesa2.listas().size(), 3u);
  const auto tomada = mesa1.tomar();
  ASSERT_TRUE(tomada);
  EXPECT_TRUE(mesa2.listas().empty());
  EXPECT_FALSE(mesa2.tomar());
  // The iterator found below points into this list, so it must be kept for the rest of the test.
  const auto peleas = mesa2.peleas();
  const auto esperando = std::find_if(peleas.begin(), peleas.end(), [](auto& p) { return p.estado == LISTA; });
  ASSERT_NE(esperando, peleas.end());
  // A fight held back this way keeps the state LISTA; that someone is busy shows only in
  // `listas()` and in the reason given here.
  EXPECT_NE(por_que_espera(*esperando, mesa2.listas(), peleas).find(" está en Tatami 1"), std::string::npos);
  mesa1.enviar(gana(*tomada, "rojo"));
  EXPECT_EQ(mesa2.listas().size(), 2u);
  EXPECT_EQ(por_que_espera(*esperando, mesa2.listas(), mesa2.peleas()), "");
}

// `corregir` returns nothing when the correction was made and the reason as text when it was
// refused, so a true value below means a refusal.
TEST_F(Evento, CorregirReabreSoloLaQueAlimentaYNoSiYaEmpezo) {
  mesa1.subir_torneo(de_personas("Cuatro", torneo::ELIMINACION, 4));
  const auto a = mesa1.tomar();
  const auto b = mesa2.tomar();
  mesa1.enviar(gana(*a, "rojo"));
  EXPECT_EQ(mesa1.corregir(a->pelea.numero, "azul"), std::nullopt);
  auto final = por_numero(mesa1.peleas(), "Cuatro", 3);
  // Red's win had put Persona 1 in the final; correcting it to blue replaces that corner with
  // Persona 2.
  EXPECT_EQ(final.rojo->nombre, "Persona 2");
  EXPECT_EQ(por_numero(mesa1.peleas(), "Cuatro", 1).ganador, "azul");
  EXPECT_TRUE(mesa1.corregir(a->pelea.numero, "empate"));
  EXPECT_TRUE(mesa1.corregir(b->pelea.numero, "rojo"));  // not finished yet
  mesa2.enviar(gana(*b, "rojo"));
  // This claim is what closes the door: until the final is on a mat, the fight that feeds it can
  // still be corrected.
  ASSERT_TRUE(mesa1.tomar());  // the final
  EXPECT_EQ(mesa1.corregir(a->pelea.numero, "rojo"), "la pelea siguiente ya empezó");
}

TEST_F(Evento, ElEsquemaSePreparaUnaVezAunqueArranquenOchoMesasALaVez) {
  prueba::CarpetaTemporal otra;
  // A database of its own, with no store opened on it yet, so the eight constructors below meet
  // with the schema still to be prepared.
  const Conexion nueva = prueba::base_nueva("Tatami", otra.ruta());
  std::vector<std::thread> hilos;
  // Counted from eight threads at once, hence atomic. An exception leaving a thread would end the
  // whole run.
  std::atomic<int> bien{0};
  for (int i = 0; i < 8; ++i)
    hilos.emplace_back([&, i] {
      Tienda t(prueba::otra_mesa(nueva, "Tatami " + std::to_string(i)));
      ++bien;
    });
  for (auto& h : hilos) h.join();
  EXPECT_EQ(bien, 8);
  pg::Enlace_pg enlace(nueva);
  // One row is expected for each version, so the count must equal the latest version; a step
  // recorded twice would make it larger.
  EXPECT_EQ(enlace.ejecutar("SELECT count(*), max(version) FROM version_del_esquema").entero(0, 0), esquema::version());
  // Opening "Tatami 0" again adds no ninth mat, and the plain link above registers none.
  EXPECT_EQ(Tienda(prueba::otra_mesa(nueva, "Tatami 0")).mesas().size(), 8u);
}

TEST_F(Evento, SinLaClaveNoEntraYLaClaveGuardadaEsSoloDelDueno) {
  Conexion sin = conexion;
  sin.archivo_de_clave.clear();
  // With no password file named, the server turns the connection away, and the store reports that
  // as having no server.
  EXPECT_THROW(Tienda{sin}, SinServidor);
  rutas::usar_carpeta(carpeta / "datos");
  guardar_clave(conexion, "clave de prueba");
  struct stat datos {};
  ASSERT_EQ(::stat(ARCHIVO_DE_CLAVE().c_str(), &datos), 0);
  // The mask drops the file type bits and leaves the permissions: read and write for the owner,
  // nothing for anybody else.
  EXPECT_EQ(datos.st_mode & 0777, 0600);
  Conexion con = conexion;
  con.archivo_de_clave = ARCHIVO_DE_CLAVE();
  EXPECT_NO_THROW(Tienda{con});
  guardar_clave(conexion, "otra: con \\ raros");
  // The path is the same but the file now holds another password, so the server refuses it.
  EXPECT_THROW(Tienda{con}, SinServidor);
  // Saving an empty password removes the file.
  guardar_clave(conexion, "");
  EXPECT_FALSE(std::filesystem::exists(ARCHIVO_DE_CLAVE()));
}

// --- What the checks refuse, written straight in SQL as a faulty program would --------------------------------

struct Prohibida {
  // Becomes the end of the test's name, so it must be unique and made of letters, digits and
  // underscores.
  const char* nombre;
  const char* sql;
};

class Prohibidas : public Evento, public ::testing::WithParamInterface<Prohibida> {};

TEST_P(Prohibidas, LaBaseLaRechaza) {
  // The steps before the statement leave fights finished, on a mat and waiting for somebody,
  // because the statements pick their rows by those states.
  mesa1.subir_torneo(de_personas("Cuadro", torneo::ELIMINACION, 5));
  const auto jugada = mesa1.tomar();
  ASSERT_EQ(mesa1.enviar(gana(*jugada, "rojo")), Respuesta::ACEPTADO);
  ASSERT_TRUE(mesa1.tomar());  // one on a mat now
  pg::Enlace_pg enlace(conexion);
  try {
    // Runs on a plain link, past the store's own checks, so only the database can refuse. A
    // statement that finds no row to change raises nothing and fails the test just below.
    const auto filas = enlace.ejecutar(GetParam().sql);
    FAIL() << "se escribió";
  } catch (const Rechazo&) {
    // Class 23 is SQL's integrity violation. Checking it keeps a statement with a mistake in it,
    // such as a wrong column name, from passing as a refusal.
    EXPECT_EQ(enlace.estado_sql().substr(0, 2), "23") << enlace.estado_sql();
  }
}

// Each entry breaks one rule. Those filtering on `azul IS NULL` need a fight with an empty corner,
// and "dos_peleas_a_un_sitio" needs one that feeds no other, as the final does.
INSTANTIATE_TEST_SUITE_P(
    Escrituras, Prohibidas,
    ::testing::Values(
        Prohibida{"empate_en_el_cuadro",
                  "UPDATE pelea SET estado = 'terminada', ganador = 'empate' WHERE estado = 'en_mesa'"},
        Prohibida{"lista_sin_los_dos_rincones", "UPDATE pelea SET estado = 'lista' WHERE azul IS NULL"},
        Prohibida{"uno_en_los_dos_rincones", "UPDATE pelea SET azul = rojo WHERE estado = 'en_mesa'"},
        Prohibida{"una_pelea_alimenta_dos_sitios",
                  "INSERT INTO alimenta (desde, hacia, rincon) SELECT desde, hacia, CASE rincon WHEN 'rojo' THEN "
                  "'azul' ELSE 'rojo' END FROM alimenta LIMIT 1"},
        Prohibida{"dos_peleas_a_un_sitio",
                  "INSERT INTO alimenta (desde, hacia, rincon) SELECT p.id, al.hacia, al.rincon FROM pelea p, alimenta "
                  "al WHERE p.id NOT IN (SELECT desde FROM alimenta) AND p.id <> al.hacia LIMIT 1"},
        Prohibida{"dos_resultados_de_una_pelea",
                  "INSERT INTO resultado_enviado (pelea, intento, mesa, ganador, puntos) SELECT pelea, "
                  "gen_random_uuid(), mesa, ganador, puntos FROM resultado_enviado"},
        Prohibida{"uno_en_dos_mesas",
                  "INSERT INTO ocupado (competidor, pelea, mesa) SELECT competidor, pelea, 'Tatami 2' FROM ocupado "
                  "LIMIT 1"},
        Prohibida{"gana_quien_no_estaba", "UPDATE pelea SET estado = 'terminada', ganador = 'azul' WHERE azul IS NULL"},
        Prohibida{"en_una_mesa_sin_mesa", "UPDATE pelea SET estado = 'en_mesa' WHERE estado = 'lista'"},
        Prohibida{"terminada_sin_ganador", "UPDATE pelea SET ganador = NULL WHERE estado = 'terminada'"}),
    [](const auto& info) { return std::string(info.param.nombre); });

// A mat that went away in the middle of a claim leaves its transaction open, with the fight's lock: the server
// ends it by itself, and another mat can take the fight.
TEST_F(Evento, UnaTransaccionAbandonadaSueltaSuPelea) {
  mesa1.subir_torneo(de_personas("Dos", torneo::ELIMINACION, 2));
  pg::Enlace_pg abandonada(conexion);
  abandonada.ejecutar("BEGIN");
  // FOR UPDATE holds the row's lock until the transaction ends, and nothing here ends it.
  abandonada.ejecutar("SELECT id FROM pelea WHERE estado = 'lista' FOR UPDATE");
  EXPECT_FALSE(mesa2.tomar());  // skipped while locked, never waited on
  // One second beyond the idle limit, so the server has had time to act before the next claim.
  std::this_thread::sleep_for(std::chrono::milliseconds(MS_DE_TRANSACCION_OCIOSA + 1000));
  EXPECT_TRUE(mesa2.tomar());
  // The server closed the whole session, so the abandoned mat finds its connection gone and cannot
  // commit late over the new claim.
  EXPECT_THROW(abandonada.ejecutar("COMMIT"), SinServidor);
}
