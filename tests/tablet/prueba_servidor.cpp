/*
 * Checks the tablet service's answers by handing method, target, headers and body straight to its
 * responder, with no socket opened. Large tables of cases fix the protocol: status, headers,
 * member order and error text for each request. Other tests follow a judge's work through the
 * shared table and registry, from the registration code to the token, the marks, their repeats and
 * the undoing. The rest compare kept answers and pages with freshly written ones after changes,
 * and check compression, validators, the public scoreboard and byte ranges of the video. Table and
 * registry are shared with the service, so a test can change them directly and see the effect in
 * the next answer.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/zonas.h"
#include "records/largo_de_nombre.h"
#include "tablet/munieco.h"
#include "tablet/pagina.h"
#include "tablet/servidor.h"
#include "tests/comun/archivos_de_prueba.h"

namespace {

using servidor::Cabeceras;
using servidor::Respuesta;

// Each token does two jobs: it identifies the tablet in the Authorization header, and it is stored
// in a mark as its judge, which is how a tablet's own marks are found.
const char* const TOKEN_ROJO = "token-del-rojo-0123456789abcdefghijklmnopq";
const char* const TOKEN_AZUL = "token-del-azul-0123456789abcdefghijklmnopq";
// The error texts are compared whole, so a change of wording in the service has to be made here as
// well.
const char* const NO_EXISTE = "No existe eso.";
const char* const SIN_ALTA = "Esta tablet no está dada de alta.";
const char* const NO_SE_ENTIENDE = "La petición no se entiende.";
const char* const CODIGO_GASTADO = "El código ya no sirve. Pide uno nuevo en la computadora.";
const char* const SIN_EMPEZAR = "El combate no ha empezado. Arranca el reloj en la computadora.";

// The order is part of the check, because the members are compared as a list. The first two, tipo
// and version, must stay in front: the list for a registration answer is built by skipping exactly
// those two.
const std::vector<std::string> ESTADO = {
    "tipo",  "version", "marcador",        "asalto", "asaltos", "faltas_para_amonestacion",
    "reloj", "cambios", "se_puede_marcar", "zonas",  "ganador", "golpes",
    "pausa", "combate"};

// Gives the members in the order in which the object holds them, so comparing the result with a
// list checks order as well as presence.
std::vector<std::string> claves_de(const Json& objeto) {
  std::vector<std::string> claves;
  for (const auto& [clave, valor] : objeto.items()) claves.push_back(clave);
  return claves;
}

// The first list is taken by value and extended, so the constants passed in are left as they were.
std::vector<std::string> unir(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Names are matched exactly, capitals included, and the first match wins. A header that is missing
// gives an empty text, which is how the tests below check that one was not sent.
std::string cabecera(const Respuesta& r, const std::string& nombre) {
  for (const auto& [clave, valor] : r.cabeceras)
    if (clave == nombre) return valor;
  return "";
}

// A body that is not JSON makes the parse throw, which fails the test that asked.
Json cuerpo_de(const Respuesta& r) { return Json::parse(r.cuerpo); }

// A service that is never switched on, with one tablet registered for each corner. Table and
// registry are held by shared pointers, so a test and the service work on the same objects.
class Servicio : public ::testing::Test {
 protected:
  void SetUp() override {
    registro->anadir("Ana", TOKEN_ROJO, "rojo");
    registro->anadir("Beto", TOKEN_AZUL, "azul");
  }

  // An absent body and an empty one are different requests: without a body no Content-Length is
  // sent, while an empty text sends a length of 0.
  Respuesta pedir(const std::string& metodo, const std::string& destino, const std::string& token = "",
                  std::optional<std::string> cuerpo = std::nullopt) {
    Cabeceras cabeceras;
    if (!token.empty()) cabeceras.emplace_back("Authorization", "Bearer " + token);
    if (cuerpo) cabeceras.emplace_back("Content-Length", std::to_string(cuerpo->size()));
    return servicio.responder(metodo, destino, cabeceras, cuerpo.value_or(""));
  }
  Respuesta marcar(const std::string& token, const Json& datos) { return pedir("POST", "/golpe", token, datos.dump()); }
  Respuesta vincular(const Json& datos) { return pedir("POST", "/vincular", "", datos.dump()); }

  // The order of these members matters. The registry's path is taken from the folder and the
  // service is built from the table and the registry, so each must exist before the next.
  // Destruction runs the other way, and the folder goes last.
  prueba::CarpetaTemporal carpeta;
  std::shared_ptr<mesa::Mesa> la_mesa = std::make_shared<mesa::Mesa>();
  std::shared_ptr<jueces::Jueces> registro =
      std::make_shared<jueces::Jueces>(std::vector<Json>{}, carpeta / "tablets.json");
  servidor::Servidor servicio{la_mesa, registro, 0, "127.0.0.1"};
};

// ---- The protocol table ----------------------------------------------------------------------

enum class Contenido { json, html, texto };

// One request and what must come back. The members fall in two halves: those up to alta_abierta
// prepare the request and the table, and those from estado on describe the answer.
struct Caso {
  const char* nombre;
  const char* metodo;
  const char* destino;
  std::string autorizacion;  // the Authorization header; "{rojo}" stands for red's token; empty: none
  std::optional<std::string> cuerpo;
  std::optional<std::string> largo;  // Content-Length as sent; the body's size when absent; "-": none
  bool reloj_en_marcha;
  bool alta_abierta;  // "{clave}" in the body stands for the open code
  unsigned estado;
  Contenido contenido;
  // Absent means that the members are not checked, as for the zone table, whose shape another test
  // compares in full.
  std::optional<std::vector<std::string>> miembros;
  // Null means that no error text is expected, and then none is looked for.
  const char* error;
};

// The search goes on after the inserted value, so a value that contains the mark is not replaced
// again and the loop ends. The mark itself must not be empty, since an empty text is found at
// every position.
std::string reemplazar(std::string texto, const std::string& marca, const std::string& valor) {
  for (auto at = texto.find(marca); at != std::string::npos; at = texto.find(marca, at + valor.size()))
    texto.replace(at, marca.size(), valor);
  return texto;
}

class Protocolo : public Servicio, public ::testing::WithParamInterface<Caso> {};

// The steps follow a dependency: the window is opened first because its code goes into the body,
// and the body is completed before its length is taken.
TEST_P(Protocolo, RespondeLoQueDiceLaTabla) {
  const Caso& caso = GetParam();
  if (caso.reloj_en_marcha) la_mesa->arrancar();
  std::string clave;
  // With the window closed the code stays empty; the cases of that kind write a literal code or
  // none at all.
  if (caso.alta_abierta) clave = servicio.abrir_alta("azul").first;
  Cabeceras cabeceras;
  if (!caso.autorizacion.empty())
    cabeceras.emplace_back("Authorization", reemplazar(caso.autorizacion, "{rojo}", TOKEN_ROJO));
  // The replacement comes before the length is measured, because the real code need not be as long
  // as the seven characters of its placeholder.
  const std::string cuerpo = reemplazar(caso.cuerpo.value_or(""), "{clave}", clave);
  // Three sources in order: the length the case dictates, else the real size of the body, else the
  // dash that leaves the header out. So a case can send "{}" while declaring 10, or declare 40000
  // with nothing behind it.
  const std::string largo = caso.largo.value_or(caso.cuerpo ? std::to_string(cuerpo.size()) : "-");
  if (largo != "-") cabeceras.emplace_back("Content-Length", largo);

  const Respuesta r = servicio.responder(caso.metodo, caso.destino, cabeceras, cuerpo);

  EXPECT_EQ(r.estado, caso.estado);
  // This holds for every case of the table, whatever the kind of answer, so it stands before the
  // switch.
  EXPECT_EQ(cabecera(r, "Content-Length"), std::to_string(r.cuerpo.size()));
  switch (caso.contenido) {
    case Contenido::html:
      EXPECT_EQ(cabecera(r, "Content-Type"), "text/html; charset=utf-8");
      EXPECT_EQ(cabecera(r, "Cache-Control"), "no-cache") << "kept, and asked for again every time";
      EXPECT_TRUE(r.cuerpo.starts_with("<!DOCTYPE html>")) << r.cuerpo.substr(0, 80);
      // Pages have no members or error text to compare, so the case ends here; the JSON kind alone
      // goes on past the switch.
      return;
    case Contenido::texto:
      // Only the beginning is compared, which leaves the charset after it free. A search backwards
      // from position 0 can match nowhere but at the start.
      EXPECT_EQ(cabecera(r, "Content-Type").rfind("text/plain", 0), 0u);
      return;
    case Contenido::json:
      break;
  }
  EXPECT_EQ(cabecera(r, "Content-Type"), "application/json; charset=utf-8");
  const Json respuesta = cuerpo_de(r);
  // An assertion that stops the test, because the checks below look members up by name and need an
  // object.
  ASSERT_TRUE(respuesta.is_object()) << r.cuerpo;
  // However it was written, the body is the compact form of what it says.
  EXPECT_EQ(r.cuerpo, json::compacto(respuesta));
  if (caso.miembros) {
    EXPECT_EQ(claves_de(respuesta), *caso.miembros) << r.cuerpo.substr(0, 300);
  }
  if (caso.error) {
    // If the member is missing the default is an empty text, so the failure shows as a difference
    // in wording and not as an exception.
    EXPECT_EQ(respuesta.value("error", ""), caso.error);
  }
}

const std::string ROJO = "Bearer {rojo}";
// A body that is present and empty, sent with a length of 0. An empty pair of braces in the table
// means no body at all, and then no length is sent.
const std::optional<std::string> VACIO = std::string();
const std::vector<std::string> ERROR = {"error"};
const std::vector<std::string> QUIEN = {"tipo", "version", "nombre", "alta_abierta"};
const std::vector<std::string> GOLPE = {"ok", "golpe", "zona", "nombre", "puntos", "falta", "estado"};
const std::vector<std::string> SIN_EMPEZAR_MIEMBROS = {"error", "sin_empezar", "estado"};
// Built from the list above, which must be defined earlier in this file: constants of one file are
// initialised from top to bottom.
const std::vector<std::string> ESTADO_DE_TABLET = unir(ESTADO, {"rincon", "juez"});
// A registration answer opens with its own five members, version and tipo among them, and goes on
// with the state. The first two of the state list are skipped so that they are not expected twice.
const std::vector<std::string> VINCULADA =
    unir({"token", "nombre", "rincon", "version", "tipo"}, std::vector<std::string>(ESTADO.begin() + 2, ESTADO.end()));
// The public snapshot is answered with exactly these members whether or not a token is sent, and
// also while the registration window is open.
const std::vector<std::string> PUBLICO = {"nombre", "marcador", "asalto", "asaltos", "faltas_para_amonestacion",
                                          "reloj",  "ganador",  "ultimo", "pausa"};
// Exactly the largest body accepted: 16 characters of JSON, 32751 blanks and the closing brace
// make 32768. Blanks before the brace are valid JSON, so size alone is tested. One more blank
// after it gives 32769, which is refused.
const std::string CUERPO_DE_32768 = R"({"zona":"cabeza")" + std::string(32768 - 17, ' ') + "}";

// clang-format off
INSTANTIATE_TEST_SUITE_P(Tabla, Protocolo, ::testing::Values(
    Caso{"pagina", "GET", "/", "", {}, {}, false, false, 200, Contenido::html, {}, nullptr},
    Caso{"pagina_con_codigo", "GET", "/?c=ABCDEF", "", {}, {}, false, false, 200, Contenido::html, {}, nullptr},
    Caso{"pagina_con_barras", "GET", "//", "", {}, {}, false, false, 200, Contenido::html, {}, nullptr},
    Caso{"quien", "GET", "/quien", "", {}, {}, false, false, 200, Contenido::json, QUIEN, nullptr},
    Caso{"marcador_publico", "GET", "/marcador", "", {}, {}, false, false, 200, Contenido::html, {}, nullptr},
    Caso{"marcador_publico_con_barra_y_consulta", "GET", "/marcador/?tv=1", "", {}, {}, false, false, 200, Contenido::html, {}, nullptr},
    Caso{"publico", "GET", "/publico", "", {}, {}, false, false, 200, Contenido::json, PUBLICO, nullptr},
    Caso{"publico_con_token", "GET", "/publico", ROJO, {}, {}, true, true, 200, Contenido::json, PUBLICO, nullptr},
    Caso{"publico_en_mayusculas", "GET", "/Publico", "", {}, {}, false, false, 401, Contenido::json, ERROR, SIN_ALTA},
    Caso{"publico_por_post", "POST", "/publico", ROJO, "{}", {}, false, false, 501, Contenido::texto, {}, nullptr},
    Caso{"publico_por_post_sin_cuerpo", "POST", "/publico", "", VACIO, {}, false, false, 501, Contenido::texto, {}, nullptr},
    Caso{"marcador_por_post", "POST", "/marcador", "", "{}", {}, false, false, 501, Contenido::texto, {}, nullptr},
    Caso{"quien_con_barra_y_consulta", "GET", "/quien/?x=1", "", {}, {}, false, false, 200, Contenido::json, QUIEN, nullptr},
    Caso{"estado", "GET", "/estado", ROJO, {}, {}, false, false, 200, Contenido::json, ESTADO_DE_TABLET, nullptr},
    Caso{"estado_con_barra", "GET", "/estado/", ROJO, {}, {}, false, false, 200, Contenido::json, ESTADO_DE_TABLET, nullptr},
    Caso{"estado_con_consulta", "GET", "/estado?desde=3", ROJO, {}, {}, false, false, 200, Contenido::json, ESTADO_DE_TABLET, nullptr},
    Caso{"estado_sin_token", "GET", "/estado", "", {}, {}, false, false, 401, Contenido::json, ERROR, SIN_ALTA},
    Caso{"estado_en_mayusculas", "GET", "/Estado", ROJO, {}, {}, false, false, 404, Contenido::json, ERROR, NO_EXISTE},
    Caso{"zonas", "GET", "/zonas", ROJO, {}, {}, false, false, 200, Contenido::json, {}, nullptr},
    Caso{"zonas_sin_token", "GET", "/zonas", "", {}, {}, false, false, 401, Contenido::json, ERROR, SIN_ALTA},
    Caso{"otra_ruta_sin_token", "GET", "/nada", "", {}, {}, false, false, 401, Contenido::json, ERROR, SIN_ALTA},
    Caso{"otra_ruta", "GET", "/nada", ROJO, {}, {}, false, false, 404, Contenido::json, ERROR, NO_EXISTE},
    Caso{"esquema_en_minusculas", "GET", "/estado", "bearer {rojo}", {}, {}, false, false, 401, Contenido::json, ERROR, SIN_ALTA},
    Caso{"otro_esquema", "GET", "/estado", "Basic {rojo}", {}, {}, false, false, 401, Contenido::json, ERROR, SIN_ALTA},
    Caso{"esquema_sin_espacio", "GET", "/estado", "Bearer{rojo}", {}, {}, false, false, 401, Contenido::json, ERROR, SIN_ALTA},
    Caso{"token_desconocido", "GET", "/estado", "Bearer otro", {}, {}, false, false, 401, Contenido::json, ERROR, SIN_ALTA},
    Caso{"token_entre_blancos", "GET", "/estado", "Bearer   {rojo} \t", {}, {}, false, false, 200, Contenido::json, ESTADO_DE_TABLET, nullptr},
    Caso{"solo_el_esquema", "GET", "/estado", "Bearer ", {}, {}, false, false, 401, Contenido::json, ERROR, SIN_ALTA},
    Caso{"put", "PUT", "/", "", {}, {}, false, false, 501, Contenido::texto, {}, nullptr},
    Caso{"delete", "DELETE", "/golpe", ROJO, {}, {}, false, false, 501, Contenido::texto, {}, nullptr},
    Caso{"get_en_minusculas", "get", "/quien", "", {}, {}, false, false, 501, Contenido::texto, {}, nullptr},
    Caso{"post_largo_cero", "POST", "/golpe", "", VACIO, {}, false, false, 400, Contenido::json, ERROR, NO_SE_ENTIENDE},
    Caso{"post_sin_largo", "POST", "/golpe", ROJO, R"({"zona":"cabeza"})", "-", true, false, 400, Contenido::json, ERROR, NO_SE_ENTIENDE},
    Caso{"post_largo_de_mas", "POST", "/golpe", "", VACIO, "40000", false, false, 400, Contenido::json, ERROR, NO_SE_ENTIENDE},
    Caso{"post_largo_32769", "POST", "/golpe", ROJO, CUERPO_DE_32768 + " ", {}, true, false, 400, Contenido::json, ERROR, NO_SE_ENTIENDE},
    Caso{"post_largo_32768", "POST", "/golpe", ROJO, CUERPO_DE_32768, {}, true, false, 200, Contenido::json, GOLPE, nullptr},
    Caso{"post_largo_que_no_es_numero", "POST", "/golpe", ROJO, "{}", "dos", true, false, 400, Contenido::json, ERROR, NO_SE_ENTIENDE},
    Caso{"post_largo_negativo", "POST", "/golpe", ROJO, "{}", "-2", true, false, 400, Contenido::json, ERROR, NO_SE_ENTIENDE},
    Caso{"post_cuerpo_mas_corto_que_su_largo", "POST", "/golpe", ROJO, "{}", "10", true, false, 400, Contenido::json, ERROR, NO_SE_ENTIENDE},
    Caso{"post_lista", "POST", "/golpe", "", "[1, 2]", {}, false, false, 400, Contenido::json, ERROR, NO_SE_ENTIENDE},
    Caso{"post_null", "POST", "/golpe", ROJO, "null", {}, true, false, 400, Contenido::json, ERROR, NO_SE_ENTIENDE},
    Caso{"post_no_json", "POST", "/golpe", ROJO, "zona=cabeza", {}, true, false, 400, Contenido::json, ERROR, NO_SE_ENTIENDE},
    Caso{"post_no_utf8", "POST", "/golpe", ROJO, "{\"zona\":\"\xff\xfe\"}", {}, true, false, 400, Contenido::json, ERROR, NO_SE_ENTIENDE},
    Caso{"deshacer_sin_cuerpo", "POST", "/deshacer", ROJO, VACIO, {}, false, false, 400, Contenido::json, ERROR, NO_SE_ENTIENDE},
    Caso{"deshacer_nada", "POST", "/deshacer", ROJO, "{}", {}, false, false, 200, Contenido::json, (std::vector<std::string>{"ok", "nada", "estado"}), nullptr},
    Caso{"deshacer_sin_token", "POST", "/deshacer", "", "{}", {}, false, false, 401, Contenido::json, ERROR, SIN_ALTA},
    Caso{"golpe_sin_token", "POST", "/golpe", "", R"({"zona":"cabeza"})", {}, true, false, 401, Contenido::json, ERROR, SIN_ALTA},
    Caso{"golpe_con_el_reloj_parado", "POST", "/golpe", ROJO, R"({"zona":"cabeza","id":1})", {}, false, false, 409, Contenido::json, SIN_EMPEZAR_MIEMBROS, SIN_EMPEZAR},
    Caso{"golpe", "POST", "/golpe", ROJO, R"({"zona":"cabeza","id":1})", {}, true, false, 200, Contenido::json, GOLPE, nullptr},
    Caso{"golpe_con_barra", "POST", "/golpe/", ROJO, R"({"zona":"cabeza"})", {}, true, false, 200, Contenido::json, GOLPE, nullptr},
    Caso{"post_otra_ruta", "POST", "/nada", ROJO, "{}", {}, false, false, 404, Contenido::json, ERROR, NO_EXISTE},
    Caso{"post_otra_ruta_sin_token", "POST", "/nada", "", "{}", {}, false, false, 401, Contenido::json, ERROR, SIN_ALTA},
    Caso{"vincular", "POST", "/vincular", "", R"({"clave":"{clave}"})", {}, false, true, 200, Contenido::json, VINCULADA, nullptr},
    Caso{"vincular_con_token_ajeno", "POST", "/vincular", "Bearer otro", R"({"clave":"{clave}"})", {}, false, true, 200, Contenido::json, VINCULADA, nullptr},
    Caso{"vincular_sin_alta", "POST", "/vincular", "", R"({"clave":"ABCDEF"})", {}, false, false, 403, Contenido::json, ERROR, CODIGO_GASTADO},
    Caso{"vincular_codigo_errado", "POST", "/vincular", "", R"({"clave":"{clave}X"})", {}, false, true, 403, Contenido::json, ERROR, CODIGO_GASTADO},
    Caso{"vincular_sin_codigo", "POST", "/vincular", "", R"({"nombre":"Eva"})", {}, false, true, 403, Contenido::json, ERROR, CODIGO_GASTADO},
    Caso{"vincular_codigo_que_no_es_texto", "POST", "/vincular", "", R"({"clave":["{clave}"]})", {}, false, true, 403, Contenido::json, ERROR, CODIGO_GASTADO},
    Caso{"vincular_sin_cuerpo", "POST", "/vincular", "", VACIO, {}, false, true, 400, Contenido::json, ERROR, NO_SE_ENTIENDE}),
    [](const auto& info) { return std::string(info.param.nombre); });
// clang-format on

// ---- HEAD ---------------------------------------------------------------------------------------

struct Cabeza {
  const char* nombre;
  const char* destino;
  // False sends no Authorization, which also puts the 401 answer to the test.
  bool con_token;
  std::vector<std::pair<std::string, std::string>> otras;  // more request headers
};

// Each case is asked twice with the same headers, so the GET answer itself serves as the expected
// value and no status is written in the table.
class HeadComoGet : public Servicio, public ::testing::WithParamInterface<Cabeza> {};

TEST_P(HeadComoGet, LasMismasCabecerasSinElCuerpo) {
  Cabeceras cabeceras(GetParam().otras.begin(), GetParam().otras.end());
  if (GetParam().con_token) cabeceras.emplace_back("Authorization", std::string("Bearer ") + TOKEN_ROJO);
  const Respuesta get = servicio.responder("GET", GetParam().destino, cabeceras, "");
  const Respuesta head = servicio.responder("HEAD", GetParam().destino, cabeceras, "");
  // A method that is not served would give the same answer to both requests and the comparisons
  // would prove nothing, so that status is ruled out first.
  EXPECT_NE(get.estado, 501u);
  EXPECT_EQ(head.estado, get.estado);
  EXPECT_EQ(head.cabeceras, get.cabeceras) << "Content-Length included: what GET would send";
  EXPECT_EQ(head.cuerpo, "");
  // The empty HEAD body means something only if GET had one to send. Other statuses are left out,
  // since a 416 has no body either.
  if (get.estado == 200 || get.estado == 206) {
    EXPECT_FALSE(get.cuerpo.empty());
  }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Rutas, HeadComoGet, ::testing::Values(
    Cabeza{"pagina", "/", false, {}},
    Cabeza{"pagina_comprimida", "/?c=ABC234", false, {{"Accept-Encoding", "gzip"}}},
    Cabeza{"quien", "/quien", false, {}},
    Cabeza{"estado", "/estado", true, {}},
    Cabeza{"estado_sin_token", "/estado", false, {}},
    Cabeza{"zonas", "/zonas", true, {}},
    Cabeza{"otra_ruta", "/nada", true, {}},
    Cabeza{"una_ruta_de_post", "/golpe", true, {}},
    Cabeza{"marcador", "/marcador", false, {}},
    Cabeza{"publico", "/publico", false, {}},
    Cabeza{"video", "/despierta.mp4", false, {}},
    Cabeza{"tramo_del_video", "/despierta.mp4", false, {{"Range", "bytes=0-1"}}},
    Cabeza{"tramo_fuera_del_video", "/despierta.mp4", false, {{"Range", "bytes=999999-"}}}),
    [](const auto& info) { return std::string(info.param.nombre); });
// clang-format on

// ---- Marks ------------------------------------------------------------------------------------

TEST_F(Servicio, UnGolpeSeValoraYSeAcreditaAlRinconDeLaTablet) {
  // The clock has to run first: a mark sent while it is stopped is answered with 409.
  la_mesa->arrancar();
  const Json respuesta = cuerpo_de(marcar(TOKEN_AZUL, {{"zona", "cabeza"}, {"id", 1}}));
  // Marks are numbered from 1 in the order they enter the bout, whichever corner sends them. This
  // number is the table's own and is not the id that the tablet sent, although both are 1 here.
  EXPECT_EQ(respuesta["golpe"], 1);
  EXPECT_EQ(respuesta["zona"], "cabeza");
  EXPECT_EQ(respuesta["nombre"], "Cabeza");
  EXPECT_EQ(respuesta["puntos"], 3);
  EXPECT_EQ(respuesta["falta"], false);
  EXPECT_EQ(respuesta["estado"]["marcador"]["azul"]["puntos"], 3);
  EXPECT_EQ(respuesta["estado"]["mi_ultimo"]["id"], 1);
  // The list of marks is read directly and not through a state snapshot, so the table's lock is
  // held until the test ends.
  const auto bloqueo = la_mesa->bloquear();
  EXPECT_EQ(la_mesa->combate().golpes().at(0).juez, TOKEN_AZUL) << "the token is how its own marks are found again";
}

TEST_F(Servicio, UnNumeroRepetidoSeContestaIgualYNoCuentaDosVeces) {
  la_mesa->arrancar();
  // A text is as good an id as a number. This mark takes number 1, so the one with id 7 is number
  // 2, and a repeat can be told by its giving 2 again.
  marcar(TOKEN_ROJO, {{"zona", "pecho"}, {"id", "a"}});
  ASSERT_EQ(cuerpo_de(marcar(TOKEN_ROJO, {{"zona", "cabeza"}, {"id", 7}}))["golpe"], 2);
  // The number 7 and the text "7" are one and the same id, so a tablet that changes how it writes
  // it does not score twice.
  for (const Json& mismo : {Json(7), Json("7")}) {
    const Respuesta r = marcar(TOKEN_ROJO, {{"zona", "cabeza"}, {"id", mismo}});
    EXPECT_EQ(r.estado, 200u);
    const Json respuesta = cuerpo_de(r);
    // The answer to a repeat names the first mark and brings the current state, but not the zone
    // or the points again.
    EXPECT_EQ(claves_de(respuesta), (std::vector<std::string>{"ok", "repetido", "golpe", "estado"}));
    EXPECT_EQ(respuesta["golpe"], 2);
  }
  // A new mark would now get a 409. The repeat gets its 200 because it was already counted, so a
  // tablet whose first answer was lost can still learn that its mark went in.
  la_mesa->parar();
  EXPECT_EQ(marcar(TOKEN_ROJO, {{"zona", "cabeza"}, {"id", 7}}).estado, 200u)
      << "a repeat is answered after the stop too";
  EXPECT_EQ(la_mesa->estado()["golpes"], 2);
  // The other tablet's numbers are its own.
  la_mesa->arrancar();
  // Ids are remembered for each tablet separately: blue may use 7 although red has used it
  // already.
  EXPECT_FALSE(cuerpo_de(marcar(TOKEN_AZUL, {{"zona", "cabeza"}, {"id", 7}})).contains("repetido"));
}

struct SinNumero {
  const char* nombre;
  // A discarded value stands for a request without the member at all, which is not the same as
  // sending null.
  Json id;
};

// The same data is sent twice for each value that does not count as an id.
class GolpesSinNumero : public Servicio, public ::testing::WithParamInterface<SinNumero> {};

TEST_P(GolpesSinNumero, CadaUnoEsUnGolpeNuevo) {
  la_mesa->arrancar();
  Json datos = {{"zona", "pecho"}};
  // A discarded value cannot be written out as JSON, so the member is added only when there is
  // something to send.
  if (!GetParam().id.is_discarded()) datos["id"] = GetParam().id;
  marcar(TOKEN_ROJO, datos);
  EXPECT_FALSE(cuerpo_de(marcar(TOKEN_ROJO, datos)).contains("repetido"));
  // Both sendings count, since without an id there is nothing to recognise the second one by.
  EXPECT_EQ(la_mesa->estado()["golpes"], 2);
}

INSTANTIATE_TEST_SUITE_P(Ids, GolpesSinNumero,
                         ::testing::Values(SinNumero{"ausente", Json(Json::value_t::discarded)},
                                           SinNumero{"nulo", Json(nullptr)}, SinNumero{"falso", Json(false)},
                                           SinNumero{"cero", Json(0)}, SinNumero{"vacio", Json("")}),
                         [](const auto& info) { return std::string(info.param.nombre); });

// Null, false, 0 and an empty text are all taken as no zone. The mark is still accepted, under an
// empty key, with a dash for a name and no points.
TEST_F(Servicio, UnaZonaAusenteONulaEsUnaClaveVacia) {
  la_mesa->arrancar();
  for (const Json& zona : {Json(nullptr), Json(false), Json(0), Json("")}) {
    // No id is sent, so each turn of the loop enters as a new mark and is not answered as a
    // repeat.
    const Json respuesta = cuerpo_de(marcar(TOKEN_ROJO, {{"zona", zona}}));
    EXPECT_EQ(respuesta["zona"], "") << zona;
    EXPECT_EQ(respuesta["nombre"], "—");
    EXPECT_EQ(respuesta["puntos"], 0);
  }
  EXPECT_EQ(cuerpo_de(marcar(TOKEN_ROJO, Json::object()))["zona"], "");
}

// The service remembers the last 100 ids of a tablet. After ids 1 to 101 it holds 2 to 101, so 2
// is still a repeat while 1 enters again as mark 102.
TEST_F(Servicio, TrasCientoUnNumerosElPrimeroSeOlvida) {
  la_mesa->arrancar();
  for (int n = 1; n <= 101; ++n) marcar(TOKEN_ROJO, {{"zona", "pierna_izq"}, {"id", n}});
  ASSERT_EQ(la_mesa->estado()["golpes"], 101);
  // Id 2 has to be asked about before id 1: sending 1 again records it as new, and that would push
  // 2 out.
  EXPECT_TRUE(cuerpo_de(marcar(TOKEN_ROJO, {{"zona", "pierna_izq"}, {"id", 2}})).contains("repetido"));
  const Json otra_vez = cuerpo_de(marcar(TOKEN_ROJO, {{"zona", "pierna_izq"}, {"id", 1}}));
  EXPECT_FALSE(otra_vez.contains("repetido"));
  EXPECT_EQ(otra_vez["golpe"], 102);
}

// A tablet sends the same id again when it retries. If the refused attempt were remembered, the
// retry after the start would be answered as a repeat and the mark would be lost.
TEST_F(Servicio, UnGolpeRechazadoConElRelojParadoNoSeRecuerda) {
  const Respuesta parado = marcar(TOKEN_ROJO, {{"zona", "cabeza"}, {"id", 5}});
  EXPECT_EQ(parado.estado, 409u);
  EXPECT_EQ(cuerpo_de(parado)["sin_empezar"], true);
  EXPECT_EQ(cuerpo_de(parado)["estado"]["se_puede_marcar"], false);
  la_mesa->arrancar();
  const Json despues = cuerpo_de(marcar(TOKEN_ROJO, {{"zona", "cabeza"}, {"id", 5}}));
  EXPECT_FALSE(despues.contains("repetido"));
  // The refusal left nothing in the bout either, so the accepted mark is the first.
  EXPECT_EQ(despues["golpe"], 1);
}

// The registry accepts a corner that does not exist, so the check falls to the moment of marking:
// the answer is 400 and the bout stays empty.
TEST_F(Servicio, UnaTabletSinRinconDeVerdadNoMarca) {
  registro->anadir("Verde", "token-verde", "verde");
  la_mesa->arrancar();
  const Respuesta r = marcar("token-verde", {{"zona", "cabeza"}, {"id", 1}});
  EXPECT_EQ(r.estado, 400u);
  EXPECT_EQ(cuerpo_de(r), Json({{"error", "Ese rincón no existe."}}));
  EXPECT_EQ(la_mesa->estado()["golpes"], 0);
}

// Red has marks 1 and 2 and blue has mark 3, the latest of all. Undoing as red removes 2 and not
// 3, which leaves red the 3 points of its first mark and blue its 1.
TEST_F(Servicio, DeshacerQuitaSoloLoPropioYFuncionaConElRelojParado) {
  la_mesa->arrancar();
  marcar(TOKEN_ROJO, {{"zona", "cabeza"}});
  marcar(TOKEN_ROJO, {{"zona", "pecho"}});
  marcar(TOKEN_AZUL, {{"zona", "pierna_izq"}});
  // Undoing must work after the stop, unlike marking, so that a mistake in the last second can
  // still be put right.
  la_mesa->parar();
  const Json quitado = cuerpo_de(pedir("POST", "/deshacer", TOKEN_ROJO, "{}"));
  EXPECT_EQ(claves_de(quitado), (std::vector<std::string>{"ok", "quitado", "zona", "estado"}));
  EXPECT_EQ(quitado["quitado"], 2);
  EXPECT_EQ(quitado["zona"], "pecho");
  EXPECT_EQ(quitado["estado"]["marcador"]["rojo"]["puntos"], 3);
  EXPECT_EQ(quitado["estado"]["marcador"]["azul"]["puntos"], 1);
  // Removes red's remaining mark, so that the next request finds nothing of its own.
  cuerpo_de(pedir("POST", "/deshacer", TOKEN_ROJO, "{}"));
  // Undoing when there is nothing to undo must not move the change counter, because nothing that
  // the state shows has changed.
  const long long antes = la_mesa->cambios();
  EXPECT_EQ(cuerpo_de(pedir("POST", "/deshacer", TOKEN_ROJO, "{}"))["nada"], true);
  EXPECT_EQ(la_mesa->cambios(), antes);
  EXPECT_EQ(la_mesa->estado()["marcador"]["azul"]["puntos"], 1);
}

TEST_F(Servicio, ElEstadoDeUnaTabletLlevaSuRinconYSuNombre) {
  const Json estado = cuerpo_de(pedir("GET", "/estado", TOKEN_AZUL));
  EXPECT_EQ(estado["rincon"], "azul");
  EXPECT_EQ(estado["juez"], "Beto");
  // Blue was registered second, hence index 1. The registry noted the time as a side effect of
  // looking its token up.
  EXPECT_FALSE(registro->lista()[1]["ultima"].is_null()) << "the lookup notes when the tablet was seen";
}

// ---- Registration -------------------------------------------------------------------------------

TEST_F(Servicio, UnCodigoEnMinusculasYEntreBlancosSirveUnaSolaVez) {
  // The window gives a pair, the code and the address to open; the code alone is needed here.
  std::string clave = servicio.abrir_alta("azul").first;
  // The cast to unsigned char is required: passing a negative char to tolower is undefined
  // behaviour.
  for (auto& c : clave) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const Respuesta r = vincular({{"clave", "  " + clave + "\t"}, {"nombre", "Eva"}});
  ASSERT_EQ(r.estado, 200u) << r.cuerpo;
  const Json respuesta = cuerpo_de(r);
  EXPECT_EQ(respuesta["token"].get<std::string>().size(), 43u);
  EXPECT_EQ(respuesta["nombre"], "Eva");
  EXPECT_EQ(respuesta["rincon"], "azul");
  EXPECT_EQ(respuesta["version"], 1);
  EXPECT_EQ(respuesta["tipo"], "combate_orvenda");
  EXPECT_FALSE(servicio.alta_abierta());
  // The code was spent by the first tablet. This one is sent in lower case without blanks, a form
  // that is accepted while the code is valid, so the refusal is due to its use.
  EXPECT_EQ(vincular({{"clave", clave}}).estado, 403u);
  // The new token works at once, and it was saved.
  EXPECT_EQ(pedir("GET", "/estado", respuesta["token"]).estado, 200u);
  // The registry is read again from its file, so the check does not rest on what the service holds
  // in memory.
  const auto guardado = jueces::Jueces::cargar(carpeta / "tablets.json");
  EXPECT_EQ(guardado->lista().back()["token"], respuesta["token"]);
}

// Opening the window a second time makes a new code and the first stops working, even for the same
// corner.
TEST_F(Servicio, UnCodigoDeUnaVentanaReabiertaYaNoSirve) {
  const std::string vieja = servicio.abrir_alta("rojo").first;
  const std::string nueva = servicio.abrir_alta("rojo").first;
  // Two codes may come out the same by chance, and the expected values allow for it. In that case
  // the first request registers the tablet with 200 and spends the code, and the second one gets
  // the 403.
  EXPECT_EQ(vincular({{"clave", vieja}}).estado, vieja == nueva ? 200u : 403u);
  EXPECT_EQ(vincular({{"clave", nueva}}).estado, vieja == nueva ? 403u : 200u);
}

// Closing the window is not just for show: a code already given out is refused from then on, with
// the same status as a wrong one.
TEST_F(Servicio, CerrarLaVentanaGastaElCodigo) {
  const std::string clave = servicio.abrir_alta("rojo").first;
  servicio.cerrar_alta();
  EXPECT_FALSE(servicio.alta_abierta());
  EXPECT_EQ(vincular({{"clave", clave}}).estado, 403u);
}

struct Nombramiento {
  const char* nombre;
  const char* rincon;
  // The name typed when the window is opened. It wins over the device's name unless it is blank
  // after trimming.
  const char* en_la_computadora;
  // Any JSON value, since a device may send something that is not a text; a discarded value leaves
  // the member out.
  Json del_dispositivo;
  const char* queda;
};

// Covers the order in which a name is chosen: the one typed on the computer, then the one the
// device sends, then one made from the corner.
class NombreDelJuez : public Servicio, public ::testing::WithParamInterface<Nombramiento> {};

// Blank names count as none, so three blanks on the computer let the device's "Eva" through, and
// 42 is no name either. The corner "verde" ends as "Juez del rojo", because the window falls back
// to red for a corner it does not know.
TEST_P(NombreDelJuez, LaComputadoraMandaLuegoElDispositivoLuegoElRincon) {
  const std::string clave = servicio.abrir_alta(GetParam().rincon, GetParam().en_la_computadora).first;
  Json datos = {{"clave", clave}};
  if (!GetParam().del_dispositivo.is_discarded()) datos["nombre"] = GetParam().del_dispositivo;
  const Json respuesta = cuerpo_de(vincular(datos));
  EXPECT_EQ(respuesta["nombre"], GetParam().queda);
  // The name must be the same in the answer and in the registry, since the registry is what later
  // answers read it from.
  EXPECT_EQ(registro->lista().back()["nombre"], GetParam().queda);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, NombreDelJuez,
    ::testing::Values(Nombramiento{"computadora_gana", "azul", "  Sofía  ", Json("Eva"), "Sofía"},
                      Nombramiento{"dispositivo_recortado", "azul", "", Json("  Eva "), "Eva"},
                      Nombramiento{"computadora_en_blanco", "azul", "   ", Json("Eva"), "Eva"},
                      Nombramiento{"ninguno_azul", "azul", "", Json(Json::value_t::discarded), "Juez del azul"},
                      Nombramiento{"ninguno_rojo", "rojo", "", Json("   "), "Juez del rojo"},
                      Nombramiento{"dispositivo_no_texto", "rojo", "", Json(42), "Juez del rojo"},
                      Nombramiento{"rincon_que_no_es_rincon", "verde", "", Json(nullptr), "Juez del rojo"}),
    [](const auto& info) { return std::string(info.param.nombre); });

// However long the judge's name that enters, it is LARGO_DE_NOMBRE characters in the registry and in every
// answer; 5 MB of it would otherwise go out with every snapshot.
enum class Entrada { dispositivo, computadora, archivo };

// The same very long name enters by the three ways a name can take, and the outcome has to be the
// same short one.
class NombresLargos : public Servicio, public ::testing::WithParamInterface<Entrada> {
 protected:
  // Registers a blue tablet with that name as it enters; gives its token.
  std::string registrar(const std::string& nombre) {
    // Five million characters more, for the two ways that have no limit on their size. A request
    // body may not exceed 32768 bytes, so the device's way uses the shorter name.
    const std::string enorme = nombre + std::string(5'000'000, 'x');
    switch (GetParam()) {
      case Entrada::dispositivo:  // within the body's limit
        return cuerpo_de(vincular({{"clave", servicio.abrir_alta("azul").first}, {"nombre", nombre}}))["token"];
      case Entrada::computadora:
        return cuerpo_de(vincular({{"clave", servicio.abrir_alta("azul", enorme).first}}))["token"];
      case Entrada::archivo: {
        // As a damaged or hand-edited file could hold it.
        const auto ruta = carpeta / "a_mano.json";
        const Json tablet = {{"nombre", enorme}, {"token", "t-largo"}, {"rincon", "azul"}};
        prueba::poner_bytes(ruta, Json({{"version", 1}, {"tablets", {tablet}}}).dump());
        // The loading is part of what is tested, so the name read back from the file is the one
        // that goes into the registry the service uses.
        const Json leida = jueces::Jueces::cargar(ruta)->lista().at(0);
        registro->anadir(leida["nombre"], leida["token"], leida["rincon"]);
        return "t-largo";
      }
    }
    // The three cases above have all returned; this satisfies the rule that the function ends with
    // a value.
    return "";
  }
};

// The expected name is worked out with the same cutting function as the program, so the test fixes
// where the name is cut and trimmed, not the length itself.
TEST_P(NombresLargos, SeCortanAlEntrar) {
  // A letter and its accent as two code points: the cut must not part them.
  std::string largo = "Laura ";
  while (largo.size() < 30000) largo += "Gómez e\u0301 ";
  // The two leading blanks tell the ways apart: they are trimmed from what is typed or sent and
  // stay in what the file holds.
  const std::string token = registrar("  " + largo);
  const Respuesta r = pedir("GET", "/estado", token);
  ASSERT_EQ(r.estado, 200u) << r.cuerpo.substr(0, 200);
  // The file's name is taken as it is written; what is typed or sent is trimmed, before the cut and after.
  std::string cortado = nombre_cortado(GetParam() == Entrada::archivo ? "  " + largo : largo);
  // A cut may fall just after a word and leave a blank at the end, so the expected name is trimmed
  // once more. For the file it is left as cut.
  if (GetParam() != Entrada::archivo) cortado.erase(cortado.find_last_not_of(' ') + 1);
  EXPECT_EQ(cuerpo_de(r)["juez"], cortado);
  // The whole state, not the name alone, has to stay small, because a tablet asks for it again and
  // again.
  EXPECT_LT(r.cuerpo.size(), 2000u);
}

// Indexed by the value of Entrada, so the order must follow the enumeration: device, computer,
// file.
const char* const ENTRADAS[] = {"del_dispositivo", "de_la_computadora", "del_archivo"};

INSTANTIATE_TEST_SUITE_P(Entradas, NombresLargos,
                         ::testing::Values(Entrada::dispositivo, Entrada::computadora, Entrada::archivo),
                         [](const auto& info) { return std::string(ENTRADAS[static_cast<int>(info.param)]); });

// Red has one tablet at a time: registering a new one removes the token of the former, whose next
// request gets a 401. Blue's tablet is not touched.
TEST_F(Servicio, UnaNuevaTabletRojaDejaFueraALaAnterior) {
  const std::string clave = servicio.abrir_alta("rojo").first;
  ASSERT_EQ(vincular({{"clave", clave}}).estado, 200u);
  EXPECT_EQ(pedir("GET", "/estado", TOKEN_ROJO).estado, 401u);
  EXPECT_EQ(pedir("GET", "/estado", TOKEN_AZUL).estado, 200u);
  EXPECT_EQ(registro->por_rincon("rojo").size(), 1u);
}

// The first take hands over the tablet and empties the place, so the operator's side learns of
// each registration once. Before a registration there is nothing to take.
TEST_F(Servicio, LaRecienVinculadaSeTomaUnaVez) {
  EXPECT_FALSE(servicio.tomar_recien_vinculada());
  const std::string clave = servicio.abrir_alta("azul", "Eva").first;
  const Json respuesta = cuerpo_de(vincular({{"clave", clave}}));
  const auto recien = servicio.tomar_recien_vinculada();
  ASSERT_TRUE(recien);
  EXPECT_EQ((*recien)["token"], respuesta["token"]);
  EXPECT_EQ((*recien)["nombre"], "Eva");
  EXPECT_FALSE(servicio.tomar_recien_vinculada());
}

// An ordinary file stands where the registry's folder should be, so nothing can be created below
// it and the saving fails on every platform and for every user.
TEST_F(Servicio, SiNoSePuedeGuardarContesta500YLaVentanaSigueAbierta) {
  prueba::poner_bytes(carpeta / "no_es_carpeta", "x");
  auto atascado = std::make_shared<jueces::Jueces>(std::vector<Json>{}, carpeta / "no_es_carpeta" / "tablets.json");
  servidor::Servidor otro(la_mesa, atascado, 0, "127.0.0.1");
  const std::string clave = otro.abrir_alta("azul").first;
  const std::string cuerpo = Json({{"clave", clave}}).dump();
  ::testing::internal::CaptureStderr();
  // Standard error is captured around this one call, so that the text compared below comes from
  // this request.
  const Respuesta r = otro.responder("POST", "/vincular", {{"Content-Length", std::to_string(cuerpo.size())}}, cuerpo);
  const std::string anotado = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(r.estado, 500u);
  const std::string error = cuerpo_de(r)["error"];
  EXPECT_TRUE(error.starts_with("Algo se rompió en la computadora: ")) << r.cuerpo;
  // The text must be longer than its fixed beginning, that is, some reason has to follow it.
  EXPECT_GT(error.size(), std::string("Algo se rompió en la computadora: ").size()) << "what failed is told";
  // Where it failed is the operator's folders: it goes to the standard error, never to the network.
  for (const std::string& donde : {carpeta.ruta().string(), std::string("no_es_carpeta"), std::string("tablets")})
    EXPECT_EQ(r.cuerpo.find(donde), std::string::npos) << r.cuerpo;
  EXPECT_NE(anotado.find(carpeta.ruta().string()), std::string::npos) << anotado;
  // The failure does not spend the window, so the operator need not open another one.
  EXPECT_TRUE(otro.alta_abierta());
  EXPECT_EQ(atascado->cuantas(), 1u) << "registered in memory all the same";
  // A registration that could not be saved is not announced as a new tablet.
  EXPECT_FALSE(otro.tomar_recien_vinculada());
}

TEST_F(Servicio, LaVentanaDeAltaYSuDireccion) {
  EXPECT_FALSE(servicio.alta_abierta());
  EXPECT_EQ(cuerpo_de(pedir("GET", "/quien"))["alta_abierta"], false);
  // The corner "verde" is unknown and the window opens for red instead of failing.
  const auto [clave, direccion] = servicio.abrir_alta("verde", "Eva");
  EXPECT_TRUE(servicio.alta_abierta());
  EXPECT_EQ(servicio.rincon_del_alta(), "rojo");
  EXPECT_EQ(cuerpo_de(pedir("GET", "/quien"))["alta_abierta"], true);
  // The address joins the code, the computer's address on the network and the port; the fixed
  // example after this line shows the form it takes.
  EXPECT_EQ(direccion, servidor::direccion_de_alta(clave, servidor::ip_de_la_red(), servicio.puerto()));
  EXPECT_EQ(servidor::direccion_de_alta("ABC234", "192.168.1.20", 45480), "http://192.168.1.20:45480/?c=ABC234");
  // Opening again while a window is open replaces its corner; there is no need to close it first.
  servicio.abrir_alta("azul");
  EXPECT_EQ(servicio.rincon_del_alta(), "azul");
}

// ---- The kept answers to /estado -------------------------------------------------------------

// A table whose clock runs on a time moved by hand, with a foul warning against blue, a mark of
// each tablet and red's token polling /estado.
class EstadoDeLaTablet : public ::testing::Test {
 protected:
  // The marks are numbered 1 to 3 for blue's three fouls, 4 for red's head mark and 5 for blue's
  // chest mark. The cases that void or undo count on these numbers. The fouls are there so that a
  // change in the warning rules has something to act on.
  void SetUp() override {
    registro->anadir("Ana", TOKEN_ROJO, "rojo");
    registro->anadir("Beto", TOKEN_AZUL, "azul");
    la_mesa->arrancar();
    for (int i = 0; i < 3; ++i) la_mesa->registrar("azul", "salir", TOKEN_AZUL);
    la_mesa->registrar("rojo", "cabeza", TOKEN_ROJO);
    la_mesa->registrar("azul", "pecho", TOKEN_AZUL);
  }

  // Uses red's token each time, so successive calls are polls of one tablet and can be answered
  // from what was kept for it.
  std::string sondear() {
    const Respuesta r =
        servicio.responder("GET", "/estado", {{"Authorization", "Bearer " + std::string(TOKEN_ROJO)}}, "");
    EXPECT_EQ(r.estado, 200u);
    EXPECT_EQ(cabecera(r, "Content-Length"), std::to_string(r.cuerpo.size()));
    return r.cuerpo;
  }
  // The answer as it would be written out now, with nothing kept.
  std::string al_dia() {
    // The pointer is followed unchecked, because the set-up has registered this token.
    const Json tablet = *registro->por_token(TOKEN_ROJO);
    Json estado = la_mesa->estado(TOKEN_ROJO);
    // The two members are added at the end and in this order, since the answers are compared as
    // text and the order of members counts.
    estado["rincon"] = tablet["rincon"];
    estado["juez"] = tablet["nombre"];
    return estado.dump();
  }

  // The clock reads this variable through the lambda below, so time passes only when a test
  // changes it.
  double ahora = 0;
  prueba::CarpetaTemporal carpeta;
  std::shared_ptr<mesa::Mesa> la_mesa =
      std::make_shared<mesa::Mesa>(combate::Combate(), reloj::Cronometro(120, [this] { return ahora; }));
  std::shared_ptr<jueces::Jueces> registro =
      std::make_shared<jueces::Jueces>(std::vector<Json>{}, carpeta / "tablets.json");
  servidor::Servidor servicio{la_mesa, registro, 0, "127.0.0.1"};
};

// What can happen between two polls of a tablet, whether or not it moves the change counter.
struct Cambio {
  const char* nombre;
  // Receives the table, the registry and the time, because each of them can alter the answer on
  // its own.
  std::function<void(mesa::Mesa&, jueces::Jueces&, double& ahora)> hacer;
};

// Each case starts with a fresh table and registry, so the changes do not build on one another.
class CadaCambio : public EstadoDeLaTablet, public ::testing::WithParamInterface<Cambio> {};

// The first poll fills what is kept and the second may be answered from it. After the change the
// answer must differ from the old one and equal a fresh one, so neither a stale answer nor a wrong
// new one gets through.
TEST_P(CadaCambio, SeVeEnLaRespuestaSiguiente) {
  const std::string antes = sondear();
  EXPECT_EQ(antes, al_dia());
  EXPECT_EQ(sondear(), antes) << "nothing changed";
  GetParam().hacer(*la_mesa, *registro, ahora);
  const std::string despues = sondear();
  EXPECT_NE(despues, antes) << "a kept answer older than the change was served";
  EXPECT_EQ(despues, al_dia());
}

// Voiding mark 5 takes away blue's chest mark, and red's undo takes mark 4. A second passing and a
// new corner for the tablet happen outside the table's marks and rules, so an answer kept by the
// change counter alone would miss such things.
INSTANTIATE_TEST_SUITE_P(
    Cambios, CadaCambio,
    ::testing::Values(
        Cambio{"golpe_del_otro",
               [](mesa::Mesa& m, jueces::Jueces&, double&) { m.registrar("azul", "cabeza", TOKEN_AZUL); }},
        Cambio{"golpe_propio",
               [](mesa::Mesa& m, jueces::Jueces&, double&) { m.registrar("rojo", "pecho", TOKEN_ROJO); }},
        Cambio{"deshacer_el_propio", [](mesa::Mesa& m, jueces::Jueces&, double&) { m.deshacer(TOKEN_ROJO); }},
        Cambio{"anular", [](mesa::Mesa& m, jueces::Jueces&, double&) { m.anular(5); }},
        Cambio{"nombrar", [](mesa::Mesa& m, jueces::Jueces&, double&) { m.nombrar("rojo", "Luz", "Sur"); }},
        Cambio{"parar_el_reloj", [](mesa::Mesa& m, jueces::Jueces&, double&) { m.parar(); }},
        Cambio{"pasa_un_segundo", [](mesa::Mesa&, jueces::Jueces&, double& ahora) { ahora += 1.0; }},
        Cambio{"faltas_por_amonestacion", [](mesa::Mesa& m, jueces::Jueces&, double&) { m.poner_faltas(2); }},
        Cambio{"puntos_por_amonestacion",
               [](mesa::Mesa& m, jueces::Jueces&, double&) { m.poner_puntos_de_amonestacion(3); }},
        Cambio{"valor_de_una_zona", [](mesa::Mesa& m, jueces::Jueces&, double&) { m.cambiar_zona("cabeza", 5); }},
        Cambio{"rincon_de_la_tablet", [](mesa::Mesa&, jueces::Jueces& j, double&) { j.asignar(TOKEN_ROJO, "azul"); }},
        Cambio{"nuevo_combate", [](mesa::Mesa& m, jueces::Jueces&, double&) { m.reiniciar(); }}),
    [](const auto& info) { return std::string(info.param.nombre); });

TEST_F(EstadoDeLaTablet, DentroDeUnSegundoElRelojMuestraSiempreElPresente) {
  // The clock shows the time left rounded up to the second: with 119.8 seconds left it reads 2:00.
  ahora = 0.2;
  const std::string primero = sondear();
  EXPECT_EQ(primero, al_dia());
  ahora = 0.99;  // still 2:00: the answer may keep the fractions of 0.2
  const Json mismo_segundo = Json::parse(sondear());
  EXPECT_EQ(mismo_segundo["reloj"]["texto"], "2:00");
  // The kept answer may carry the 119.8 seconds of the first poll while 119.01 are left, so the
  // number is allowed to be up to one second off. The text that is shown may not be off at all.
  EXPECT_NEAR(mismo_segundo["reloj"]["queda"].get<double>(), la_mesa->estado()["reloj"]["queda"].get<double>(), 1.0);
  ahora = 1.0;  // 1:59 from here on
  // With 119 seconds left the shown text changes, and the answer must be written anew, fractions
  // included.
  EXPECT_EQ(sondear(), al_dia());
  ahora = 1.5;
  EXPECT_EQ(Json::parse(sondear())["reloj"]["texto"], "1:59");
  // The change counter stands still while time passes, so the shown second has to be watched
  // separately from it.
  EXPECT_EQ(Json::parse(primero)["cambios"], mismo_segundo["cambios"]) << "only the clock moved";
}

TEST_F(EstadoDeLaTablet, UnTiempoMedicoSeVeSegundoASegundo) {
  ahora = 0.2;
  // The pause starts at 0.2, off the whole second, so its seconds do not change together with
  // those of the test's time.
  ASSERT_TRUE(la_mesa->tiempo_medico("rojo"));
  EXPECT_EQ(sondear(), al_dia());
  ahora = 0.9;
  // At 0.9 the pause is 0.7 seconds old and still in its first second. Only the text is compared,
  // because the kept answer may hold older fractions.
  EXPECT_EQ(Json::parse(sondear())["pausa"]["texto"], la_mesa->estado()["pausa"]["texto"]);
  ahora = 1.9;
  // At 1.9 the pause is 1.7 seconds old, a second has gone by on its clock, and the answer has to
  // match in full again.
  EXPECT_EQ(sondear(), al_dia());
  ASSERT_TRUE(la_mesa->terminar_pausa());
  EXPECT_EQ(sondear(), al_dia());
}

// The state carries the tablet's own corner, judge and last mark, so an answer kept for one tablet
// must not reach another.
TEST_F(EstadoDeLaTablet, CadaTabletRecibeLoSuyo) {
  const std::string del_rojo = sondear();
  const Respuesta del_azul =
      servicio.responder("GET", "/estado", {{"Authorization", "Bearer " + std::string(TOKEN_AZUL)}}, "");
  const Json azul = Json::parse(del_azul.cuerpo);
  EXPECT_EQ(azul["rincon"], "azul");
  EXPECT_EQ(azul["juez"], "Beto");
  EXPECT_EQ(azul["mi_ultimo"]["zona"], "pecho");
  EXPECT_EQ(Json::parse(del_rojo)["mi_ultimo"]["zona"], "cabeza");
  // Blue's request came in between, and red still gets its own answer unchanged.
  EXPECT_EQ(sondear(), del_rojo);
}

// ---- The page and the rest -------------------------------------------------------------------------

TEST_F(Servicio, LaPaginaSeRehaceCuandoCambiaElSelloDeLasZonas) {
  const std::string antes = servicio.pagina();
  // Asked twice without a change, the page comes out identical.
  EXPECT_EQ(servicio.pagina(), antes);
  // The page contains the value of every zone, so a new value for one of them makes the former
  // page out of date.
  ASSERT_TRUE(la_mesa->cambiar_zona("cabeza", 5));
  const std::string despues = pedir("GET", "/").cuerpo;
  EXPECT_NE(despues, antes) << "a page older than the zone values was served";
  EXPECT_EQ(despues, pagina::html(la_mesa->nombre(), la_mesa->reglas().zonas.todas()));
  EXPECT_EQ(pedir("GET", "/zonas", TOKEN_ROJO).cuerpo, json::compacto(munieco::tabla(la_mesa->reglas().zonas)));
  // Back to the factory table, which is what the test began with. The page equals the first one
  // again, so it depends on the values and not on how many times they changed.
  la_mesa->poner_zonas(zonas::Tabla());
  EXPECT_EQ(servicio.pagina(), antes);
}

// What a browser gets back of a gzip body.
std::string descomprimido(const std::string& gzip) {
  // The zeroed structure matters: null allocator members make zlib use its own memory functions.
  z_stream flujo{};
  // 15 is the largest window, 32 KB, and adding 16 makes zlib accept the gzip wrapper alone, so a
  // bare deflate or zlib stream would fail here.
  EXPECT_EQ(inflateInit2(&flujo, 15 + 16), Z_OK);
  std::string salida;
  char trozo[16384];
  // zlib declares its input pointer without const, though inflate does not write through it.
  flujo.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(gzip.data()));
  flujo.avail_in = static_cast<uInt>(gzip.size());
  int hecho = Z_OK;
  // Each turn gives up to 16384 bytes. The loop ends when the stream does, and also on an error:
  // input that breaks off gives a code other than Z_OK, and the check after the loop reports it.
  while (hecho == Z_OK) {
    flujo.next_out = reinterpret_cast<Bytef*>(trozo);
    flujo.avail_out = sizeof trozo;
    hecho = inflate(&flujo, Z_NO_FLUSH);
    // avail_out is what is left unused of the buffer, so the difference is what this turn
    // produced; the last turn usually fills only part of it.
    salida.append(trozo, sizeof trozo - flujo.avail_out);
  }
  inflateEnd(&flujo);
  EXPECT_EQ(hecho, Z_STREAM_END) << "a whole gzip stream";
  return salida;
}

struct Compresion {
  const char* nombre;
  const char* acepta;  // Accept-Encoding; null: none sent
  // Whether gzip must be used for that header, by its names and weights: a weight of 0 refuses it,
  // and the asterisk admits it unless gzip is refused by name.
  bool comprimida;
};

// The two pages are combined with every form of the header, 22 cases in all, so both follow the
// same rules.
class PaginasServidas : public Servicio, public ::testing::WithParamInterface<std::tuple<const char*, Compresion>> {};

TEST_P(PaginasServidas, ComprimidaSiSePideYSinCuerpoSiNoCambio) {
  const auto& [ruta, caso] = GetParam();
  Cabeceras pedidas;
  if (caso.acepta) pedidas.emplace_back("Accept-Encoding", caso.acepta);
  const Respuesta r = servicio.responder("GET", ruta, pedidas, "");
  // The same page asked for without the header is the reference for the content and for the
  // validator.
  const Respuesta llana = servicio.responder("GET", ruta, {}, "");
  ASSERT_EQ(r.estado, 200u);
  EXPECT_EQ(cabecera(r, "Content-Length"), std::to_string(r.cuerpo.size()));
  // Expected on the plain answer too: a cache has to know that the body depends on that header
  // before it reuses either form.
  EXPECT_EQ(cabecera(r, "Vary"), "Accept-Encoding");
  EXPECT_EQ(cabecera(r, "Cache-Control"), "no-cache");
  EXPECT_EQ(cabecera(r, "Content-Encoding"), caso.comprimida ? "gzip" : "");
  if (caso.comprimida) {
    EXPECT_EQ(descomprimido(r.cuerpo), llana.cuerpo);
    EXPECT_LT(r.cuerpo.size() * 2, llana.cuerpo.size()) << "the page is mostly text: half of it at most";
    EXPECT_NE(cabecera(r, "ETag"), cabecera(llana, "ETag")) << "two representations, two validators";
  } else {
    EXPECT_EQ(r.cuerpo, llana.cuerpo);
    EXPECT_TRUE(r.cuerpo.starts_with("<!DOCTYPE html>"));
  }

  // A reload: the browser names the version it holds.
  const std::string etiqueta = cabecera(r, "ETag");
  // The quotes belong to the validator and the browser sends them back, so the text is used below
  // as it came.
  ASSERT_TRUE(etiqueta.size() > 2 && etiqueta.front() == '"' && etiqueta.back() == '"') << etiqueta;
  // The forms a browser or a proxy may send: the validator itself, its weak form, a list that
  // contains it, and the asterisk that matches whatever is held. Each must give a 304 without a
  // body.
  for (const std::string& nombrada : {etiqueta, "W/" + etiqueta, "\"otra\", " + etiqueta, std::string("*")}) {
    // The Accept-Encoding of the first request is sent again, because the compressed and the plain
    // page have different validators.
    Cabeceras recarga = pedidas;
    recarga.emplace_back("If-None-Match", nombrada);
    const Respuesta otra_vez = servicio.responder("GET", ruta, recarga, "");
    EXPECT_EQ(otra_vez.estado, 304u) << nombrada;
    EXPECT_EQ(otra_vez.cuerpo, "");
    EXPECT_EQ(cabecera(otra_vez, "ETag"), etiqueta);
    EXPECT_EQ(cabecera(otra_vez, "Vary"), "Accept-Encoding");
  }
  Cabeceras ajena = pedidas;
  // A validator that does not match must bring the whole body, or the browser would go on showing
  // a page that is not the current one.
  ajena.emplace_back("If-None-Match", "\"otra\"");
  EXPECT_EQ(servicio.responder("GET", ruta, ajena, "").cuerpo, r.cuerpo) << "a version it does not hold";
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Paginas, PaginasServidas, ::testing::Combine(
    ::testing::Values("/", "/marcador"),
    ::testing::Values(
        Compresion{"sin_pedirla", nullptr, false},
        Compresion{"como_chromium", "gzip, deflate, br, zstd", true},
        Compresion{"solo_gzip", "gzip", true},
        Compresion{"en_mayusculas", "GZIP", true},
        Compresion{"x_gzip", "x-gzip", true},
        Compresion{"con_peso", "br;q=1.0, gzip;q=0.5", true},
        Compresion{"rechazada", "gzip;q=0, deflate", false},
        Compresion{"cualquiera", "*", true},
        Compresion{"cualquiera_menos_gzip", "gzip;q=0, *", false},
        Compresion{"otra", "deflate, br", false},
        Compresion{"vacia", "", false})),
    [](const auto& info) {
      // The path goes into the name because each form of the header appears once for each page,
      // and test names must be unique.
      return std::string(std::get<0>(info.param) == std::string("/") ? "juez_" : "publica_") + std::get<1>(info.param).nombre;
    });
// clang-format on

TEST_F(Servicio, UnaPaginaDelJuezAnteriorALasZonasSeMandaEntera) {
  // Keeps the validator of the page as it was before the zone changed, as a browser would.
  const Respuesta antes = pedir("GET", "/");
  ASSERT_TRUE(la_mesa->cambiar_zona("cabeza", 5));
  const Respuesta despues = servicio.responder("GET", "/", {{"If-None-Match", cabecera(antes, "ETag")}}, "");
  EXPECT_EQ(despues.estado, 200u) << "the browser holds a page older than the zone values";
  EXPECT_NE(cabecera(despues, "ETag"), cabecera(antes, "ETag"));
  EXPECT_EQ(despues.cuerpo, servicio.pagina());
  la_mesa->poner_zonas(zonas::Tabla());
  // The validator follows the content: once the factory values are back, the one from the
  // beginning is valid again.
  EXPECT_EQ(servicio.responder("GET", "/", {{"If-None-Match", cabecera(antes, "ETag")}}, "").estado, 304u)
      << "the same page, the same validator";
}

// Two services share the registry but not the table, and each gives the name of its own table.
TEST_F(Servicio, ElQuienLlevaElNombreDeLaMesa) {
  auto con_nombre = std::make_shared<mesa::Mesa>(combate::Combate(), reloj::Cronometro(), "Gimnasio Sur");
  servidor::Servidor otro(con_nombre, registro, 0, "127.0.0.1");
  EXPECT_EQ(cuerpo_de(otro.responder("GET", "/quien", {}, ""))["nombre"], "Gimnasio Sur");
  EXPECT_EQ(cuerpo_de(pedir("GET", "/quien"))["nombre"], "Velkaro");
}

TEST_F(Servicio, ElServicioNaceApagadoYConElPuertoPedido) {
  // Built without port or host, so the values that the constructor supplies are the ones checked.
  servidor::Servidor otro(la_mesa, registro);
  EXPECT_FALSE(otro.encendido());
  EXPECT_EQ(otro.puerto(), servidor::PUERTO);
  EXPECT_EQ(otro.host(), servidor::host_por_omision());
  // The address shown is that of the computer on the network, not the host that the service
  // listens on.
  EXPECT_EQ(otro.direccion(), servidor::ip_de_la_red() + ":45480");
}

// ---- The public scoreboard ----------------------------------------------------------------------

TEST_F(Servicio, ElMarcadorPublicoNoDejaVerNadaDeLasTabletsNiDelAlta) {
  la_mesa->nombrar("rojo", "Lucía Gómez", "Tigres");
  la_mesa->nombrar("azul", "Marta Ríos");
  la_mesa->arrancar();
  // Both tablets send the same id, and both marks count because ids belong to the tablet.
  marcar(TOKEN_ROJO, {{"zona", "cabeza"}, {"id", "g1-1"}});
  marcar(TOKEN_AZUL, {{"zona", "agarrar"}, {"id", "g1-1"}});
  // The window is open with a judge's name in it, so that its code and that name exist and could
  // show up in the answers.
  const std::string clave = servicio.abrir_alta("azul", "Carla Díaz").first;
  // As a stranger on the hall's network asks: no token, nothing else.
  for (const char* ruta : {"/publico", "/marcador"}) {
    const Respuesta r = pedir("GET", ruta);
    ASSERT_EQ(r.estado, 200u) << ruta;
    // The snapshot changes all the time and must not be stored; the page may be stored but has to
    // be asked about before each use.
    EXPECT_EQ(cabecera(r, "Cache-Control"), ruta == std::string("/publico") ? "no-store" : "no-cache") << ruta;
    for (const std::string& ajeno :
         {std::string(TOKEN_ROJO), std::string(TOKEN_AZUL), clave, std::string("Ana"), std::string("Beto"),
          std::string("Carla"), std::string("token"), std::string("juez"), std::string("alta_abierta")})
      EXPECT_EQ(r.cuerpo.find(ajeno), std::string::npos) << ruta << ": " << ajeno;
  }
  const Json publico = cuerpo_de(pedir("GET", "/publico"));
  EXPECT_EQ(publico["marcador"]["rojo"]["nombre"], "Lucía Gómez");
  EXPECT_EQ(publico["marcador"]["rojo"]["puntos"], 3);
  // A foul worth no points is still the last mark that the hall sees.
  EXPECT_EQ(publico["ultimo"]["nombre"], "Agarrar");
  EXPECT_EQ(publico["nombre"], la_mesa->nombre());
  // The page carries the table's name as text, whatever it holds.
  const Respuesta pagina = pedir("GET", "/marcador");
  EXPECT_NE(pagina.cuerpo.find("<title>" + la_mesa->nombre() + "</title>"), std::string::npos);
  EXPECT_NE(pagina.cuerpo.find("fetch('/publico'"), std::string::npos) << "the page polls the public snapshot";
}

// Switched off, the two paths behave like paths that do not exist. They give 404 even without a
// token, where an unknown path would give 401, and a valid token does not open them.
TEST_F(Servicio, ApagadoEnLosAjustesNoExisteParaNadie) {
  EXPECT_TRUE(servicio.marcador_publico()) << "served unless switched off";
  servicio.poner_marcador_publico(false);
  for (const char* ruta : {"/publico", "/marcador", "/publico/?x=1"}) {
    for (const std::string& token : {std::string(), std::string(TOKEN_ROJO)}) {
      const Respuesta r = pedir("GET", ruta, token);
      EXPECT_EQ(r.estado, 404u) << ruta;
      EXPECT_EQ(cuerpo_de(r)["error"], NO_EXISTE);
    }
  }
  // The switch affects GET alone: a POST is refused by its method before the setting counts.
  EXPECT_EQ(pedir("POST", "/publico", "", "{}").estado, 501u) << "still GET only";
  EXPECT_EQ(pedir("GET", "/estado", TOKEN_ROJO).estado, 200u) << "the judges go on as before";
  // Switching it on again takes effect at once, with the same service.
  servicio.poner_marcador_publico(true);
  EXPECT_EQ(pedir("GET", "/publico").estado, 200u);
}

TEST(DireccionDelMarcador, EsLaDeLaComputadoraConSuPuerto) {
  EXPECT_EQ(servidor::direccion_del_marcador("192.168.1.20", 45480), "http://192.168.1.20:45480/marcador");
}

// ---- The video that keeps a judge's screen on ---------------------------------------------------

TEST_F(Servicio, ElVideoSeSirveSinTokenYEsUnMp4DeUnosPocosKilobytes) {
  // No token is sent, since a video element in a page cannot add an Authorization header.
  const Respuesta r = pedir("GET", "/despierta.mp4");
  EXPECT_EQ(r.estado, 200u);
  EXPECT_EQ(cabecera(r, "Content-Type"), "video/mp4");
  EXPECT_EQ(cabecera(r, "Content-Length"), std::to_string(r.cuerpo.size()));
  EXPECT_EQ(cabecera(r, "Accept-Ranges"), "bytes");
  EXPECT_EQ(cabecera(r, "Content-Range"), "");
  // An MP4 box begins with four bytes of size and then four of type, so the type is read from
  // position 4.
  EXPECT_EQ(r.cuerpo.substr(4, 4), "ftyp") << "an MP4 file begins with its type box";
  EXPECT_GT(r.cuerpo.size(), 500u);
  EXPECT_LT(r.cuerpo.size(), 4096u);
  // What follows the question mark does not affect the answer.
  EXPECT_EQ(pedir("GET", "/despierta.mp4?v=2").cuerpo, r.cuerpo);
  // A POST to this path is treated like one to any path that needs a token, and none is sent here.
  EXPECT_EQ(pedir("POST", "/despierta.mp4", "", "{}").estado, 401u) << "only GET serves it";
}

// One Range header and the answer due. There are three outcomes: a part with 206, the whole video
// with 200 when both ends are absent, or 416 when fuera is set. If desde is given, hasta must be
// given too, since the test reads both.
struct Rango {
  const char* nombre;
  const char* pedido;              // the Range header
  std::optional<long long> desde;  // the range answered (206); absent: the whole video (200)
  std::optional<long long> hasta;  // negative: counted from the video's end (-1 is its last byte)
  bool fuera = false;              // nothing of the video can be sent for it (416)
  const char* si_rango = nullptr;  // an If-Range header
};

class RangosDelVideo : public Servicio, public ::testing::WithParamInterface<Rango> {};

// A header that cannot be used is ignored and the whole video is sent: ends in reverse order,
// several ranges, another unit, signs or letters. An If-Range has the same effect, even with a
// range past the end, which would otherwise give 416.
TEST_P(RangosDelVideo, UnTramoPedidoOElVideoEntero) {
  // The real size is measured first, so the table holds no number that depends on how long the
  // video is.
  const std::string entero = pedir("GET", "/despierta.mp4").cuerpo;
  const long long largo = static_cast<long long>(entero.size());
  Cabeceras pedidas = {{"Range", GetParam().pedido}};
  if (GetParam().si_rango) pedidas.emplace_back("If-Range", GetParam().si_rango);
  const Respuesta r = servicio.responder("GET", "/despierta.mp4", pedidas, "");
  EXPECT_EQ(cabecera(r, "Content-Length"), std::to_string(r.cuerpo.size()));
  if (GetParam().fuera) {
    EXPECT_EQ(r.estado, 416u);
    // A 416 names the full size in place of a range, so the client can ask again within it.
    EXPECT_EQ(cabecera(r, "Content-Range"), "bytes */" + std::to_string(largo));
    EXPECT_EQ(r.cuerpo, "");
    return;
  }
  if (!GetParam().desde) {
    EXPECT_EQ(r.estado, 200u);
    EXPECT_EQ(r.cuerpo, entero);
    // Without this header the client knows that it holds the whole video and not a part.
    EXPECT_EQ(cabecera(r, "Content-Range"), "");
    return;
  }
  // Turns a position counted from the end into one from the start. In a video of 1000 bytes, -1
  // would become 999 and -100 would become 900, so the last hundred are bytes 900 to 999.
  const auto al_final = [&](long long n) { return n < 0 ? largo + n : n; };
  const long long desde = al_final(*GetParam().desde), hasta = al_final(*GetParam().hasta);
  EXPECT_EQ(r.estado, 206u);
  EXPECT_EQ(cabecera(r, "Content-Range"),
            "bytes " + std::to_string(desde) + "-" + std::to_string(hasta) + "/" + std::to_string(largo));
  // Both ends are included, hence the 1 added to the length: the range 0-1 is two bytes and 7-7 is
  // one.
  EXPECT_EQ(r.cuerpo, entero.substr(static_cast<std::size_t>(desde), static_cast<std::size_t>(hasta - desde + 1)));
  EXPECT_EQ(cabecera(r, "Content-Type"), "video/mp4");
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Tramos, RangosDelVideo, ::testing::Values(
    Rango{"los_dos_primeros_como_pide_safari", "bytes=0-1", 0, 1},
    Rango{"desde_un_byte_hasta_el_final", "bytes=100-", 100, -1},
    Rango{"los_ultimos_cien", "bytes=-100", -100, -1},
    Rango{"mas_de_los_que_hay_al_final", "bytes=-999999", 0, -1},
    Rango{"un_final_pasado_se_recorta", "bytes=10-999999", 10, -1},
    Rango{"un_solo_byte", "bytes=7-7", 7, 7},
    Rango{"al_reves", "bytes=9-3", {}, {}},
    Rango{"desde_pasado_el_final", "bytes=999999-", {}, {}, true},
    Rango{"entero_pasado_el_final", "bytes=999999-1000000", {}, {}, true},
    Rango{"cero_del_final", "bytes=-0", {}, {}, true},
    Rango{"unidad_en_mayusculas", "Bytes=0-1", 0, 1},
    Rango{"unidad_a_gritos", "BYTES=-100", -100, -1},
    Rango{"con_if_range_de_etiqueta", "bytes=0-1", {}, {}, false, "\"v1\""},
    Rango{"con_if_range_de_fecha", "bytes=100-", {}, {}, false, "Wed, 21 Oct 2015 07:28:00 GMT"},
    Rango{"fuera_con_if_range", "bytes=999999-", {}, {}, false, "\"v1\""},
    Rango{"varios_tramos", "bytes=0-1,4-5", {}, {}},
    Rango{"otra_unidad", "items=0-1", {}, {}},
    Rango{"sin_guion", "bytes=12", {}, {}},
    Rango{"con_signo", "bytes=+1-4", {}, {}},
    Rango{"letras", "bytes=a-b", {}, {}}),
    [](const auto& info) { return std::string(info.param.nombre); });
// clang-format on

}  // namespace
