// A mark judged by where it was tapped: counted while its round's clock runs, kept waiting through a
// referee's stop, and late, never counted by itself, once its round, its bout or its time is over.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/json.h"
#include "tablet/jueces.h"
#include "tablet/mesa.h"
#include "tablet/servidor.h"
#include "tests/comun/carpeta_temporal.h"

namespace {

using servidor::Cabeceras;
using servidor::Respuesta;

// Drives a servidor::Servidor through responder against a shared mesa::Mesa, then checks both the
// answer the page gets and the marks the bout holds. The round clock reads the fixture's own
// `ahora`, so a test moves time by adding seconds to it. Small scenario functions bring the table
// to a given state; the case table and the plain tests share them. Llegada and Deshacer run one
// body over a list of cases, while the plain tests follow longer sequences of waiting, counting
// and discarding.
const std::string TOKEN = "tok-rojo-0123456789abcdefghijklmnopqrstuvw";

class Tardios : public ::testing::Test {
 public:
  // Registers the token that pedir sends as its Bearer credential, so each test starts with one
  // known judge on the rojo side.
  void SetUp() override { registro->anadir("Ana", TOKEN, "rojo"); }

  Respuesta pedir(const std::string& ruta, const Json& datos) {
    const std::string cuerpo = datos.dump();
    const Cabeceras cabeceras = {{"Authorization", "Bearer " + TOKEN},
                                 {"Content-Length", std::to_string(cuerpo.size())}};
    return servicio.responder("POST", ruta, cabeceras, cuerpo);
  }
  // A mark as the page sends it, tapped in `combate` and `asalto` (null: not sent).
  Respuesta marcar(const std::string& id, const Json& combate, const Json& asalto, const char* zona = "cabeza") {
    // A null argument leaves its key out of the body instead of sending a JSON null; this is how a
    // page that does not name its bout or round is imitated.
    Json datos = {{"id", id}, {"zona", zona}};
    if (!combate.is_null()) datos["combate"] = combate;
    if (!asalto.is_null()) datos["asalto"] = asalto;
    return pedir("/golpe", datos);
  }
  std::string identidad() {
    // The result is built before `bloqueo` is destroyed, so the bout is read under the lock and
    // the caller goes on without holding it.
    const auto bloqueo = la_mesa->bloquear();
    return la_mesa->combate().identidad();
  }
  std::vector<tardio::Tardio> tardios() {
    const auto bloqueo = la_mesa->bloquear();
    return la_mesa->combate().tardios();
  }
  std::vector<combate::Golpe> golpes() {
    const auto bloqueo = la_mesa->bloquear();
    return la_mesa->combate().golpes();
  }
  // Runs the round clock out and stops it, as the timekeeper does at the bell.
  void acabar_el_asalto() {
    la_mesa->arrancar();
    // One second more than the 30 of the clock, so the round is used up when parar runs. The table
    // is then left in the rest, and a test that wants the next round must call terminar_pausa
    // first.
    ahora += 31;
    la_mesa->parar();
  }

  // Member order matters: the clock's lambda reads `ahora`, registro takes its path from
  // `carpeta`, and servicio is built from la_mesa and registro, so each has to be declared after
  // what it uses.
  double ahora = 1000.0;
  prueba::CarpetaTemporal carpeta;
  // Three rounds of 30 seconds; the scenarios' 10, 31 and 45 seconds, and the case for round 3,
  // depend on these numbers.
  std::shared_ptr<mesa::Mesa> la_mesa = std::make_shared<mesa::Mesa>(combate::Combate(std::nullopt, std::nullopt, 3),
                                                                     reloj::Cronometro(30, [this] { return ahora; }));
  std::shared_ptr<jueces::Jueces> registro =
      std::make_shared<jueces::Jueces>(std::vector<Json>{}, carpeta / "tablets.json");
  servidor::Servidor servicio{la_mesa, registro, 0, "127.0.0.1"};
};

// The expected outcomes, seen by the page as status 200, 409 and 410 in this order.
enum class Se { cuenta, espera, tarde };

struct Caso {
  const char* nombre;
  std::function<void(Tardios&)> antes;  // brings the table to where the mark arrives
  bool de_otro_combate;                 // the page still shows the bout before a "Combate nuevo"
  Json asalto;                          // the round the page showed; null: the page does not say
  bool sin_combate;                     // the page does not say which bout
  Se se_espera;
};

class Llegada : public Tardios, public ::testing::WithParamInterface<Caso> {};

TEST_P(Llegada, SeJuzgaUnaVezYSeContestaIgualCadaVez) {
  const Caso& caso = GetParam();
  // Read before `antes` runs, because a scenario that calls reiniciar changes the identity; this
  // keeps the name of the bout the page was showing.
  const std::string tocado_en = identidad();
  caso.antes(*this);
  const Json combate = caso.sin_combate ? Json() : Json(caso.de_otro_combate ? tocado_en : identidad());
  // The same id goes out twice with nothing changed in between, so the second answer shows how a
  // resend is treated.
  const Respuesta primera = marcar("k3f9-1", combate, caso.asalto);
  const Respuesta segunda = marcar("k3f9-1", combate, caso.asalto);
  const Json cuerpo = Json::parse(primera.cuerpo);
  switch (caso.se_espera) {
    case Se::cuenta:
      EXPECT_EQ(primera.estado, 200u) << primera.cuerpo;
      EXPECT_EQ(segunda.estado, 200u);
      // A resend of a counted mark still gets 200, flagged as repeated, and adds no second mark.
      EXPECT_EQ(Json::parse(segunda.cuerpo)["repetido"], true);
      EXPECT_EQ(golpes().size(), 1u);
      EXPECT_TRUE(tardios().empty());
      break;
    case Se::espera:
      EXPECT_EQ(primera.estado, 409u) << primera.cuerpo;
      EXPECT_EQ(segunda.estado, 409u) << "a waiting mark is tried again";
      EXPECT_EQ(cuerpo["sin_empezar"], true);
      EXPECT_TRUE(golpes().empty());
      EXPECT_TRUE(tardios().empty());
      break;
    case Se::tarde:
      EXPECT_EQ(primera.estado, 410u) << primera.cuerpo;
      EXPECT_EQ(segunda.estado, 410u) << "the same mark sent again is late again";
      // Exactly `error`, `tarde` and `estado`; a further key in the answer would fail here.
      EXPECT_EQ(cuerpo.size(), 3u);
      EXPECT_EQ(cuerpo["tarde"], true);
      EXPECT_TRUE(cuerpo["error"].is_string());
      EXPECT_TRUE(cuerpo["estado"].is_object());
      EXPECT_TRUE(golpes().empty()) << "never counted by itself";
      ASSERT_EQ(tardios().size(), 1u) << "listed once for the operator, however often it comes";
      EXPECT_EQ(tardios()[0].juez, TOKEN);
      EXPECT_EQ(tardios()[0].zona, "cabeza");
      // A late mark that named no bout is listed under the current one.
      EXPECT_EQ(tardios()[0].combate, caso.sin_combate ? identidad() : combate.get<std::string>());
      break;
  }
}

// Leaves the table as built, with the clock never started.
void nada(Tardios&) {}
void en_marcha(Tardios& t) { t.la_mesa->arrancar(); }
// Stops at 10 of 30 seconds, so 20 remain and the round is not over; that is what makes a mark
// wait instead of being late.
void parado_por_el_arbitro(Tardios& t) {
  t.la_mesa->arrancar();
  t.ahora += 10;
  t.la_mesa->parar();
}
// 45 seconds pass on a 30-second clock, but without parar the round is not closed, and a mark
// still counts.
void a_cero_sin_parar(Tardios& t) {
  t.la_mesa->arrancar();
  t.ahora += 45;
}
void en_el_descanso(Tardios& t) { t.acabar_el_asalto(); }
// Ends round 1, closes the rest and starts round 2, so a mark that names round 1 is late although
// the clock runs.
void en_el_asalto_siguiente(Tardios& t) {
  t.acabar_el_asalto();
  t.la_mesa->terminar_pausa();
  t.la_mesa->arrancar();
}
// The two terminar_pausa calls lead from round 1 to 2 and from 2 to 3; the third round is run out
// and left there, with no round after it.
void en_el_ultimo_acabado(Tardios& t) {
  t.acabar_el_asalto();
  t.la_mesa->terminar_pausa();
  t.acabar_el_asalto();
  t.la_mesa->terminar_pausa();
  t.acabar_el_asalto();
}
void en_un_tiempo_medico(Tardios& t) {
  parado_por_el_arbitro(t);
  t.la_mesa->tiempo_medico("azul");
}
// The clock is started again so that the mark is late because of its bout, not because of a
// stopped clock.
void combate_nuevo_en_marcha(Tardios& t) {
  t.la_mesa->reiniciar();
  t.la_mesa->arrancar();
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Casos, Llegada, ::testing::Values(
    Caso{"en_marcha", en_marcha, false, 1, false, Se::cuenta},
    Caso{"a_cero_hasta_que_la_mesa_para", a_cero_sin_parar, false, 1, false, Se::cuenta},
    Caso{"sin_arrancar", nada, false, 1, false, Se::espera},
    Caso{"parado_por_el_arbitro", parado_por_el_arbitro, false, 1, false, Se::espera},
    Caso{"tiempo_medico_con_tiempo", en_un_tiempo_medico, false, 1, false, Se::espera},
    Caso{"acabado_y_en_el_descanso", en_el_descanso, false, 1, false, Se::tarde},
    Caso{"del_asalto_anterior_con_el_reloj_en_marcha", en_el_asalto_siguiente, false, 1, false, Se::tarde},
    Caso{"de_un_asalto_que_no_es_este", en_marcha, false, 2, false, Se::tarde},
    Caso{"ultimo_asalto_acabado", en_el_ultimo_acabado, false, 3, false, Se::tarde},
    Caso{"del_combate_anterior", combate_nuevo_en_marcha, true, 1, false, Se::tarde},
    Caso{"solo_el_combate_y_el_reloj_acabado", en_el_descanso, false, nullptr, false, Se::tarde},
    Caso{"solo_el_asalto_y_el_reloj_acabado", en_el_descanso, false, 1, true, Se::tarde},
    // A page that says neither is judged as marks always were.
    Caso{"pagina_vieja_en_el_descanso", en_el_descanso, false, nullptr, true, Se::espera},
    Caso{"pagina_vieja_en_marcha", en_marcha, false, nullptr, true, Se::cuenta}),
    [](const auto& info) { return std::string(info.param.nombre); });
// clang-format on

TEST_F(Tardios, ElQueEsperabaSeCuentaEnSuAsaltoCuandoElRelojVuelveAAndar) {
  parado_por_el_arbitro(*this);
  EXPECT_EQ(marcar("a-1", identidad(), 1).estado, 409u);
  la_mesa->arrancar();
  // The id refused with 409 is accepted now: waiting must not use it up, or the page's retry would
  // be lost as a repeat.
  EXPECT_EQ(marcar("a-1", identidad(), 1).estado, 200u);
  ASSERT_EQ(golpes().size(), 1u);
  EXPECT_EQ(golpes()[0].asalto, 1);
}

TEST_F(Tardios, LaEsperaNombraLaPausaOElRelojParado) {
  EXPECT_EQ(Json::parse(marcar("a-0", nullptr, nullptr).cuerpo)["error"],
            "El combate no ha empezado. Arranca el reloj en la computadora.");
  parado_por_el_arbitro(*this);
  EXPECT_EQ(Json::parse(marcar("a-00", nullptr, nullptr).cuerpo)["error"], "Reloj parado: no se marca");
  la_mesa->reiniciar_reloj();
  en_el_descanso(*this);
  EXPECT_EQ(Json::parse(marcar("a-1", nullptr, nullptr).cuerpo)["error"], "Descanso: no se marca");
  // Medical time is asked for while the rest has not been ended, and the rest is still the reason
  // given.
  en_un_tiempo_medico(*this);
  EXPECT_EQ(Json::parse(marcar("a-2", nullptr, nullptr).cuerpo)["error"], "Descanso: no se marca")
      << "the rest still on";
  la_mesa->terminar_pausa();
  en_un_tiempo_medico(*this);
  // With the rest ended the table is in round 2, so the mark names that round and waits for the
  // medical time.
  EXPECT_EQ(Json::parse(marcar("a-3", identidad(), 2).cuerpo)["error"], "Tiempo médico: no se marca");
}

// The operator decides: counted in the round it was tapped in, or discarded; a mark of an earlier bout
// can only be discarded.
TEST_F(Tardios, LaMesaCuentaEnSuAsaltoODescartaYNuncaCuentaUnoDeOtroCombate) {
  // Taken before reiniciar, so that a-3 below carries the identity of an earlier bout, while a-1
  // and a-2 are late only by their round.
  const std::string primero = identidad();
  la_mesa->reiniciar();
  en_el_asalto_siguiente(*this);
  ASSERT_EQ(marcar("a-1", identidad(), 1, "cabeza").estado, 410u);
  ASSERT_EQ(marcar("a-2", identidad(), 1, "pecho").estado, 410u);
  ASSERT_EQ(marcar("a-3", primero, 2).estado, 410u);
  const long long antes = la_mesa->cambios();

  // The argument is a position in the late list. Decided entries stay in it with a new state, so
  // positions 1 and 2 still mean a-2 and a-3 afterwards.
  const auto contado = la_mesa->contar_tardio(0);
  ASSERT_TRUE(contado);
  EXPECT_EQ(contado->asalto, 1);
  EXPECT_TRUE(contado->tarde);
  EXPECT_GT(la_mesa->cambios(), antes);
  // Only a-1, on the head, has been counted, and its 3 points go to the first corner.
  EXPECT_EQ(la_mesa->instantanea().marcador.rincones[0].puntos, 3);
  EXPECT_FALSE(la_mesa->contar_tardio(0)) << "counted once";
  EXPECT_FALSE(la_mesa->descartar_tardio(0));

  EXPECT_TRUE(la_mesa->descartar_tardio(1));
  EXPECT_FALSE(la_mesa->contar_tardio(1)) << "a discarded mark stays discarded";
  EXPECT_FALSE(la_mesa->contar_tardio(2)) << "never in another bout";
  EXPECT_TRUE(la_mesa->descartar_tardio(2));
  // The list holds three entries, so position 3 is past its end and must be refused.
  EXPECT_FALSE(la_mesa->contar_tardio(3));

  const auto lista = tardios();
  ASSERT_EQ(lista.size(), 3u);
  EXPECT_EQ(lista[0].estado, tardio::CONTADO);
  EXPECT_EQ(lista[0].golpe, contado->id);
  EXPECT_EQ(lista[1].estado, tardio::DESCARTADO);
  EXPECT_EQ(lista[2].combate, primero);
  EXPECT_EQ(golpes().size(), 1u);

  la_mesa->reiniciar();
  EXPECT_TRUE(tardios().empty()) << "a new bout starts with no late marks";
  EXPECT_NE(identidad(), primero);
}

// Undo by the page's number takes back that mark or nothing, never another in its place.
struct Quitar {
  const char* nombre;
  const char* id;  // nullptr: the page sends none
  bool quita;
  // Marks are numbered from 1 as they are counted, so p-1 is 1 and p-2 is 2; the value is not read
  // when `quita` is false.
  long long golpe;  // which mark goes
};

class Deshacer : public Tardios, public ::testing::WithParamInterface<Quitar> {};

TEST_P(Deshacer, QuitaElGolpeQueElJuezNombra) {
  la_mesa->arrancar();
  ASSERT_EQ(marcar("p-1", identidad(), 1, "cabeza").estado, 200u);
  ASSERT_EQ(marcar("p-2", identidad(), 1, "pecho").estado, 200u);
  ASSERT_EQ(marcar("p-3", identidad(), 1, "pierna_izq").estado, 200u);
  // Annuls p-3, so p-2 becomes the last mark that still counts and is the one taken back when no
  // id is sent.
  ASSERT_TRUE(la_mesa->anular(3));
  // Round 2 is not the one being fought, so p-4 is only listed as late and there is no counted
  // mark for undo to remove.
  ASSERT_EQ(marcar("p-4", identidad(), 2, "cara").estado, 410u);
  // Starts as an empty object, so a case without an id sends {} and not null.
  Json datos = Json::object();
  if (GetParam().id) datos["id"] = GetParam().id;
  const Json cuerpo = Json::parse(pedir("/deshacer", datos).cuerpo);
  if (GetParam().quita) {
    EXPECT_EQ(cuerpo["quitado"], GetParam().golpe) << cuerpo.dump();
  } else {
    EXPECT_EQ(cuerpo["nada"], true) << cuerpo.dump();
  }
  const auto lista = golpes();
  // One annulled mark comes from anular(3); a successful undo makes it two, and a refused one must
  // leave it at one.
  EXPECT_EQ(std::count_if(lista.begin(), lista.end(), [](const auto& g) { return g.anulado; }),
            GetParam().quita ? 2 : 1);
}

INSTANTIATE_TEST_SUITE_P(Casos, Deshacer,
                         ::testing::Values(Quitar{"sin_numero_el_ultimo_que_cuenta", nullptr, true, 2},
                                           Quitar{"el_nombrado_aunque_no_sea_el_ultimo", "p-1", true, 1},
                                           Quitar{"uno_ya_anulado_no", "p-3", false, 0},
                                           Quitar{"uno_que_llego_tarde_no", "p-4", false, 0},
                                           Quitar{"uno_que_nunca_llego_no", "p-9", false, 0}),
                         [](const auto& info) { return std::string(info.param.nombre); });

}  // namespace
