/*
 * Pins down how a person (name, club, category) and the registry of people behave: trimming, the
 * lower-cased key of name and club, Spanish alphabetical order, accent-blind search, and reading
 * and writing the JSON file. Many tests are tables of cases run through one body. Contents and
 * order are compared by copying the people into plain Datos values, while identity is compared
 * through the Alguien pointers that the registry hands out. The tests that save give their
 * registry a path inside a temporary folder, so a save does not land on the fixtures.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "core/json.h"
#include "records/personas.h"
#include "records/rutas.h"
#include "tests/comun/archivos_de_prueba.h"

namespace {

using personas::Alguien;
using personas::Persona;
using personas::Registro;

const std::filesystem::path FIXTURAS = std::filesystem::path(DATOS) / "personas";

// A copy by value of the three texts, so a snapshot taken before an operation stays as it was even
// when the registry changes a person in place. Equality is exact: case, accents and spaces all
// count here, though the registry's own key ignores case.
struct Datos {
  std::string nombre, club, categoria;
  bool operator==(const Datos&) const = default;
};

// GoogleTest finds this function by argument-dependent lookup, so it has to stay in the same
// namespace as Datos. Without it a failed comparison would print the raw bytes of the object
// instead of the three texts.
void PrintTo(const Datos& d, std::ostream* os) {
  *os << "{" << d.nombre << " | " << d.club << " | " << d.categoria << "}";
}

std::string veces(const std::string& texto, int cuantas) {
  std::string todo;
  for (int i = 0; i < cuantas; ++i) todo += texto;
  return todo;
}

// Keeps the order of lista(), so comparing two results checks the contents and the order of the
// list at once.
std::vector<Datos> datos_de(const Registro& registro) {
  std::vector<Datos> todos;
  for (const Alguien& p : registro.lista()) todos.push_back({p->nombre, p->club, p->categoria});
  return todos;
}

// ---------------------------------------------------------------- Persona

struct CasoPersona {
  const char* que;
  std::string nombre, club, categoria;
  Datos queda;
  // The non-empty fields joined by a middle dot with a space on each side. An empty field takes
  // its separator with it: with no club, "Ana" and "60 kg" are joined by a single dot.
  std::string se_lee;
};

class PersonaSeConstruye : public testing::TestWithParam<CasoPersona> {};

// Trimming happens in the constructor, so the public fields and como_se_lee both start from clean
// ends. Only the ends are touched: "  Ana  López \t" keeps its two inner spaces.
TEST_P(PersonaSeConstruye, RecortaYSeLee) {
  const auto& c = GetParam();
  const Persona p(c.nombre, c.club, c.categoria);
  EXPECT_EQ((Datos{p.nombre, p.club, p.categoria}), c.queda);
  EXPECT_EQ(p.como_se_lee(), c.se_lee);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, PersonaSeConstruye,
    testing::Values(
        CasoPersona{"completa", "Ana", "Tigres", "60 kg", {"Ana", "Tigres", "60 kg"}, "Ana \u00B7 Tigres \u00B7 60 kg"},
        CasoPersona{"sin club", "Ana", "", "60 kg", {"Ana", "", "60 kg"}, "Ana \u00B7 60 kg"},
        CasoPersona{"sin categoria", "Ana", "Tigres", "", {"Ana", "Tigres", ""}, "Ana \u00B7 Tigres"},
        CasoPersona{"solo nombre", "Ana", "", "", {"Ana", "", ""}, "Ana"},
        CasoPersona{"espacios ascii",
                    "  Ana  López \t",
                    "\n Tigres ",
                    " 60 kg ",
                    {"Ana  López", "Tigres", "60 kg"},
                    "Ana  López \u00B7 Tigres \u00B7 60 kg"},
        // No-break space, ideographic space and the line separator are white space too.
        CasoPersona{"espacios unicode",
                    "\u00A0Ana\u3000",
                    "\u2028Tigres\u00A0",
                    "",
                    {"Ana", "Tigres", ""},
                    "Ana \u00B7 Tigres"},
        // A zero-width space is not white space: it stays.
        CasoPersona{"ancho cero", "\u200BAna", "", "", {"\u200BAna", "", ""}, "\u200BAna"}),
    [](const auto& info) {
      // GoogleTest allows only letters, digits and underscores in the name of a case, and the
      // labels of this table have spaces: "sin club" becomes "sin_club".
      std::string n = info.param.que;
      for (char& ch : n)
        if (ch == ' ') ch = '_';
      return n;
    });

// The key folds case beyond ASCII but keeps the accents, so "ÁNGEL" gives "ángel" and not "angel".
// The category takes no part in it, which is why two entries that differ only there count as the
// same person.
TEST(Persona, LaClaveEsNombreYClubEnMinusculasUnicode) {
  EXPECT_EQ(Persona("ÁNGEL Ñúñez", "DOJO ÉLITE", "60 KG").clave(),
            (std::pair<std::string, std::string>{"ángel ñúñez", "dojo élite"}));
  EXPECT_EQ(Persona("ΣΟΦΙΑ", "").clave().first, "σοφια");
}

TEST(Persona, ADictDaLasTresClavesEnOrden) {
  const Json d = Persona(" José ", "Dojo Águila").a_dict();
  // Comparing the compact text, and not the members one by one, also fixes the order of the keys.
  // It shows too that a category never given is written as an empty string and not left out.
  EXPECT_EQ(json::compacto(d), R"({"nombre":"José","club":"Dojo Águila","categoria":""})");
}

struct CasoDeDict {
  const char* que;
  const char* json;
  // Absent when the JSON must be refused; otherwise the fields after trimming.
  std::optional<Datos> da;
};

class PersonaDeDict : public testing::TestWithParam<CasoDeDict> {};

TEST_P(PersonaDeDict, AceptaSoloUnNombreDeTexto) {
  const auto& c = GetParam();
  const auto p = Persona::de_dict(Json::parse(c.json));
  // Has to be an ASSERT: if a person came back where none is expected, going on would dereference
  // the empty c.da below.
  ASSERT_EQ(p.has_value(), c.da.has_value());
  if (p) {
    EXPECT_EQ((Datos{p->nombre, p->club, p->categoria}), *c.da);
  }
}

// The name decides whether there is a person at all: it must be a string that is not blank after
// trimming. Club and category are forgiving, and a value of another type becomes empty instead of
// being turned into text, so a club of 5 gives "" and not "5".
INSTANTIATE_TEST_SUITE_P(
    Casos, PersonaDeDict,
    testing::Values(CasoDeDict{"completo", R"({"nombre":" Ana ","club":" Tigres ","categoria":"60 kg"})",
                               Datos{"Ana", "Tigres", "60 kg"}},
                    CasoDeDict{"solo_nombre", R"({"nombre":"Ana"})", Datos{"Ana", "", ""}},
                    CasoDeDict{"nulos_y_falsos", R"({"nombre":"Ana","club":null,"categoria":false})",
                               Datos{"Ana", "", ""}},
                    CasoDeDict{"ceros_y_vacios", R"({"nombre":"Ana","club":0,"categoria":[]})", Datos{"Ana", "", ""}},
                    CasoDeDict{"club_numero", R"({"nombre":"Ana","club":5,"categoria":{"a":1}})", Datos{"Ana", "", ""}},
                    CasoDeDict{"nombre_en_blanco", R"({"nombre":" \t "})", std::nullopt},
                    CasoDeDict{"nombre_vacio", R"({"nombre":""})", std::nullopt},
                    CasoDeDict{"nombre_numero", R"({"nombre":12})", std::nullopt},
                    CasoDeDict{"nombre_lista", R"({"nombre":["Ana"]})", std::nullopt},
                    CasoDeDict{"sin_nombre", R"({"club":"Tigres"})", std::nullopt},
                    CasoDeDict{"no_es_objeto", R"(["Ana","Tigres"])", std::nullopt},
                    CasoDeDict{"texto", R"("Ana")", std::nullopt}),
    [](const auto& info) { return std::string(info.param.que); });

// ---------------------------------------------------------------- agregar

struct CasoAgregar {
  const char* que;
  Datos primero;
  Datos segundo;
  bool se_acepta;
};

class AgregarDosVeces : public testing::TestWithParam<CasoAgregar> {};

// The first person goes into an empty registry and the second is then tried against it. A refusal
// is a null pointer and not an exception, and it has to leave the list exactly as it was.
TEST_P(AgregarDosVeces, RechazaSoloLaMismaClave) {
  const auto& c = GetParam();
  Registro r;
  ASSERT_NE(r.agregar(c.primero.nombre, c.primero.club, c.primero.categoria), nullptr);
  const auto antes = datos_de(r);
  const Alguien nuevo = r.agregar(c.segundo.nombre, c.segundo.club, c.segundo.categoria);
  if (c.se_acepta) {
    ASSERT_NE(nuevo, nullptr);
    EXPECT_EQ(r.size(), 2u);
    // Compares pointers: the person that agregar returns must be the very object kept in the list,
    // not an equal copy, because cambiar and quitar go by identity.
    EXPECT_EQ(r.buscar(c.segundo.nombre, c.segundo.club), nuevo);
  } else {
    EXPECT_EQ(nuevo, nullptr);
    // Also shows that a refused entry does not update the one already there: after "70 kg" is
    // refused, Ana still has "60 kg".
    EXPECT_EQ(datos_de(r), antes);
  }
}

// Two different reasons lead to a refusal here: a key already taken, and a name with nothing left
// after trimming, as in the last two cases. Keys are compared after trimming and lower-casing, but
// accents, punctuation and inner spaces still tell people apart, so "José" and "Jose" can share a
// club.
INSTANTIATE_TEST_SUITE_P(
    Casos, AgregarDosVeces,
    testing::Values(
        CasoAgregar{"mismo_nombre_y_club", {"Ana", "Tigres", ""}, {"Ana", "Tigres", ""}, false},
        CasoAgregar{"otra_mezcla_de_mayusculas", {"Ana Ruiz", "Tigres", ""}, {"aNA rUIZ", "TIGRES", ""}, false},
        CasoAgregar{"mayusculas_con_acento", {"ÁNGEL", "Dojo Ñandú", ""}, {"ángel", "DOJO ÑANDÚ", ""}, false},
        CasoAgregar{"espacios_alrededor", {"Ana", "Tigres", ""}, {"  Ana ", " Tigres\t", ""}, false},
        CasoAgregar{"otra_categoria_no_basta", {"Ana", "Tigres", "60 kg"}, {"Ana", "Tigres", "70 kg"}, false},
        CasoAgregar{"otro_club", {"Ana", "Tigres", ""}, {"Ana", "Leones", ""}, true},
        CasoAgregar{"sin_club_y_con_club", {"Ana", "", ""}, {"Ana", "Tigres", ""}, true},
        CasoAgregar{"con_y_sin_acento", {"José", "Tigres", ""}, {"Jose", "Tigres", ""}, true},
        CasoAgregar{"espacio_interior_cuenta", {"Ana López", "", ""}, {"Ana  López", "", ""}, true},
        CasoAgregar{"puntuacion_cuenta", {"Ana-María", "", ""}, {"Ana María", "", ""}, true},
        CasoAgregar{"nombre_en_blanco", {"Ana", "", ""}, {"  \t ", "Tigres", ""}, false},
        CasoAgregar{"nombre_vacio", {"Ana", "", ""}, {"", "", ""}, false}),
    [](const auto& info) { return std::string(info.param.que); });

// No call to ordenar is needed, since agregar leaves the list sorted. The pointer it returns
// already shows the trimmed fields.
TEST(RegistroAgregar, DevuelveLaPersonaRecortadaYOrdenaLaLista) {
  Registro r;
  r.agregar("Zeta");
  const Alguien alfa = r.agregar("  Alfa ", " Tigres ", " 60 kg ");
  ASSERT_NE(alfa, nullptr);
  EXPECT_EQ((Datos{alfa->nombre, alfa->club, alfa->categoria}), (Datos{"Alfa", "Tigres", "60 kg"}));
  // The empty category sorts first, whatever the names.
  EXPECT_EQ(r.nombres(), (std::vector<std::string>{"Zeta", "Alfa"}));
}

// ---------------------------------------------------------------- orden estándar

struct CasoOrden {
  const char* que;
  // People in the order they are added. Namesakes need different clubs, because a repeated key
  // would be refused and stop the test.
  std::vector<Datos> altas;
  std::vector<std::string> queda;
};

class OrdenEstandar : public testing::TestWithParam<CasoOrden> {};

TEST_P(OrdenEstandar, PorCategoriaYNombreEnMinusculas) {
  const auto& c = GetParam();
  Registro r;
  for (const auto& d : c.altas) ASSERT_NE(r.agregar(d.nombre, d.club, d.categoria), nullptr) << d.nombre;
  EXPECT_EQ(r.nombres(), c.queda);
}

// Category is compared first, then name. An accented vowel ranks with its plain letter, so
// "Júnior" goes before "Juvenil" because n comes before v. The ñ is a letter of its own after n:
// "Munoz" and "Munro" part at the fourth letter, but "Muñoz" follows both because its third letter
// is already greater. In the tie-break case "alvaro" and "Alvaro" are equal in lower case and keep
// their arrival order, while "ÁLVARO" goes last because á has a higher code point than a.
INSTANTIATE_TEST_SUITE_P(
    Casos, OrdenEstandar,
    testing::Values(
        CasoOrden{"sin_categoria_primero", {{"Zeta", "", ""}, {"Alfa", "", "60 kg"}}, {"Zeta", "Alfa"}},
        CasoOrden{"agrupa_por_categoria",
                  {{"Carla", "", "70 kg"}, {"Beto", "", "60 kg"}, {"Ana", "", "70 kg"}, {"Dani", "", "60 kg"}},
                  {"Beto", "Dani", "Ana", "Carla"}},
        CasoOrden{"sin_distinguir_mayusculas",
                  {{"beto", "", ""}, {"Ana", "", ""}, {"CARLA", "", ""}},
                  {"Ana", "beto", "CARLA"}},
        CasoOrden{"categoria_sin_distinguir_mayusculas", {{"Ana", "", "b"}, {"Beto", "", "A"}}, {"Beto", "Ana"}},
        // Alphabetical as in Spanish: an accent does not send a name to the end.
        CasoOrden{"acentos_en_su_letra",
                  {{"Óscar", "", ""}, {"Pedro", "", ""}, {"Bruno", "", ""}, {"Álvaro", "", ""}, {"Oscar", "", ""}},
                  {"Álvaro", "Bruno", "Oscar", "Óscar", "Pedro"}},
        CasoOrden{"enie_tras_la_ene",
                  {{"Olga", "", ""},
                   {"Ñoño", "", ""},
                   {"Nuria", "", ""},
                   {"Muñoz", "", ""},
                   {"Munro", "", ""},
                   {"Munoz", "", ""}},
                  {"Munoz", "Munro", "Muñoz", "Nuria", "Ñoño", "Olga"}},
        // Equal but for case and accents: the lower-case code points decide, then the order of arrival.
        CasoOrden{"desempate_por_punto_de_codigo",
                  {{"ÁLVARO", "", ""}, {"alvaro", "Leones", ""}, {"Alvaro", "", ""}},
                  {"alvaro", "Alvaro", "ÁLVARO"}},
        CasoOrden{"categorias_con_acento",
                  {{"Ana", "", "Juvenil"}, {"Beto", "", "Júnior"}, {"Carla", "", "Infantil"}},
                  {"Carla", "Beto", "Ana"}},
        CasoOrden{"claves_iguales_guardan_su_orden",
                  {{"ana", "Tigres", ""}, {"Ana", "Leones", ""}, {"ANA", "", ""}},
                  {"ana", "Ana", "ANA"}}),
    [](const auto& info) { return std::string(info.param.que); });

// ---------------------------------------------------------------- búsqueda

struct CasoBusqueda {
  const char* que;
  std::string busqueda;
  Datos persona;
  bool encuentra;
};

class BuscarComoLector : public testing::TestWithParam<CasoBusqueda> {};

// Search is looser than the key: it ignores accents as well as case and accepts part of a text.
// Finding a person this way therefore does not mean that agregar would call the two the same.
TEST_P(BuscarComoLector, SinMayusculasNiAcentos) {
  const auto& c = GetParam();
  EXPECT_EQ(personas::Busqueda(c.busqueda).encuentra(Persona(c.persona.nombre, c.persona.club, c.persona.categoria)),
            c.encuentra);
}

// Both sides are folded, so an accent may be missing or extra on either one. Name and club are
// looked at but not the category, so "60" does not find someone in "60 kg". A blank search text
// matches everyone.
INSTANTIATE_TEST_SUITE_P(
    Casos, BuscarComoLector,
    testing::Values(CasoBusqueda{"sin_acento_halla_el_acento", "gomez", {"Luis Gómez", "", ""}, true},
                    CasoBusqueda{"sin_tilde_halla_la_enie", "nunez", {"Eva Núñez", "", ""}, true},
                    CasoBusqueda{"acentos_y_mayusculas_de_mas", "NÚÑEZ", {"eva nunez", "", ""}, true},
                    CasoBusqueda{"parte_del_club", "tigr", {"Ana", "Club Tigres", ""}, true},
                    CasoBusqueda{"recortada", "  gómez ", {"Luis Gómez", "", ""}, true},
                    CasoBusqueda{"vacia_halla_a_todos", " ", {"Ana", "", ""}, true},
                    CasoBusqueda{"otra_letra_no", "gomes", {"Luis Gómez", "", ""}, false},
                    CasoBusqueda{"la_categoria_no_se_busca", "60", {"Ana", "Tigres", "60 kg"}, false}),
    [](const auto& info) { return std::string(info.param.que); });

TEST(RegistroOrdenar, EsEstableConMuchasClavesIguales) {
  // Enough people that a sort which is not stable would shuffle the namesakes of one category.
  std::vector<Persona> gente;
  std::vector<std::string> clubes_en_orden;
  for (int i = 0; i < 60; ++i) {
    // 37 and 60 share no factor, so the 60 clubs are all different and come in a scrambled order:
    // 0, 37, 14, 51 and so on. Each club thus marks one person's place of arrival, and an
    // accidental sort by club would show.
    const std::string club = "Club " + std::to_string((i * 37) % 60);
    // "ana" and "ANA" are equal to the sort, which leaves only the category to separate people:
    // every third one has none (20 people) and the other 40 are in "60 kg".
    gente.emplace_back(i % 2 ? "ana" : "ANA", club, i % 3 ? "60 kg" : "");
    clubes_en_orden.push_back(club);
  }
  Registro r(gente);
  r.ordenar();
  // The expected list is built without sorting: one pass for each category, empty first, keeping
  // arrival order. It starts with Club 0, Club 51 and Club 42, which are i = 0, 3 and 6.
  std::vector<std::string> esperado;
  for (const char* categoria : {"", "60 kg"})
    for (std::size_t i = 0; i < gente.size(); ++i)
      if (gente[i].categoria == categoria) esperado.push_back(clubes_en_orden[i]);
  std::vector<std::string> clubes;
  for (const Alguien& p : r.lista()) clubes.push_back(p->club);
  EXPECT_EQ(clubes, esperado);
}

// Loading keeps the order of the file. Sorting comes with ordenar or with the first change, and
// then it covers the whole list: adding Carla also moves Zoe, who was first in the file, to the
// end.
TEST(RegistroOrdenar, UnArchivoEditadoAManoGuardaSuOrdenHastaElPrimerCambio) {
  Registro r = Registro::cargar(FIXTURAS / "forma_gente.json");
  EXPECT_EQ(r.nombres(), (std::vector<std::string>{"Zoe Ruiz", "Álvaro Peña", "Beto"}));
  r.ordenar();
  EXPECT_EQ(r.nombres(), (std::vector<std::string>{"Álvaro Peña", "Beto", "Zoe Ruiz"}));

  Registro otro = Registro::cargar(FIXTURAS / "forma_gente.json");
  ASSERT_NE(otro.agregar("Carla", "", "60 kg"), nullptr);
  EXPECT_EQ(otro.nombres(), (std::vector<std::string>{"Álvaro Peña", "Beto", "Carla", "Zoe Ruiz"}));
}

// ---------------------------------------------------------------- categorías

TEST(RegistroCategorias, CadaUnaEnSuPrimeraAparicionYExactas) {
  // A has no category and adds nothing to the result: the empty text is not listed as a category.
  const Registro r({Persona("A"), Persona("B", "", "60 kg"), Persona("C", "", "60 kg"), Persona("D", "", "70 kg")});
  EXPECT_EQ(r.categorias(), (std::vector<std::string>{"60 kg", "70 kg"}));
  // Categories are told apart exactly here, although the standard order ignores case. "60 kg" and
  // "60 KG" are therefore two entries, and the second "60 kg" adds none.
  const Registro mayusculas({Persona("A", "", "60 kg"), Persona("B", "", "60 KG"), Persona("C", "", "60 kg")});
  EXPECT_EQ(mayusculas.categorias(), (std::vector<std::string>{"60 kg", "60 KG"}));
  EXPECT_TRUE(Registro().categorias().empty());
}

// ---------------------------------------------------------------- cambiar

struct CasoCambiar {
  const char* que;
  Datos nuevo;                 // applied to "Ana / Tigres / 60 kg"
  std::optional<Datos> queda;  // absent: refused
};

class CambiarDatos : public testing::TestWithParam<CasoCambiar> {};

// Three people are set up so that each kind of clash can happen: Beto in Leones is a stranger, and
// the second Ana in Leones is a namesake whose key the first Ana could run into.
TEST_P(CambiarDatos, CorrigeONoTocaNada) {
  const auto& c = GetParam();
  Registro r;
  const Alguien ana = r.agregar("Ana", "Tigres", "60 kg");
  r.agregar("Beto", "Leones");
  r.agregar("Ana", "Leones");
  const auto antes = datos_de(r);

  const Alguien cambiada = r.cambiar(ana, c.nuevo.nombre, c.nuevo.club, c.nuevo.categoria);
  if (!c.queda) {
    EXPECT_EQ(cambiada, nullptr);
    // A refused change has to be all or nothing: no field altered and nobody moved in the list.
    EXPECT_EQ(datos_de(r), antes);
    return;
  }
  ASSERT_EQ(cambiada, ana);  // the same person, changed in place
  // Read through the pointer obtained before the change. Whoever holds an Alguien sees the new
  // data without fetching it again, so it must not be used as a snapshot of the old values.
  EXPECT_EQ((Datos{ana->nombre, ana->club, ana->categoria}), *c.queda);
  EXPECT_EQ(r.size(), 3u);
  // The lookup must already work with the new key, so the change cannot leave the person findable
  // only under the old one.
  EXPECT_EQ(r.buscar(c.queda->nombre, c.queda->club), ana);
}

// An empty name means keep the present one, while an empty club or category really clears the
// field. The clash check leaves out the person being changed; otherwise "ANA / tigres" could not
// replace "Ana / Tigres" to correct the case or the category.
INSTANTIATE_TEST_SUITE_P(
    Casos, CambiarDatos,
    testing::Values(
        CasoCambiar{"todo_nuevo", {" Ana María ", " Pumas ", " 70 kg "}, Datos{"Ana María", "Pumas", "70 kg"}},
        CasoCambiar{"nombre_vacio_conserva_el_nombre", {"", "Pumas", "70 kg"}, Datos{"Ana", "Pumas", "70 kg"}},
        CasoCambiar{"nombre_en_blanco_conserva_el_nombre", {"  ", "", ""}, Datos{"Ana", "", ""}},
        CasoCambiar{"club_y_categoria_pueden_vaciarse", {"Ana", "", ""}, Datos{"Ana", "", ""}},
        CasoCambiar{
            "su_propia_clave_para_cambiar_la_categoria", {"ANA", "tigres", "70 kg"}, Datos{"ANA", "tigres", "70 kg"}},
        CasoCambiar{"la_clave_de_otro", {"beto", "LEONES", ""}, std::nullopt},
        CasoCambiar{"la_clave_de_otro_con_su_mismo_nombre", {"Ana", "Leones", "60 kg"}, std::nullopt},
        // Keeping the name while moving to the club of a namesake would make two of the same person.
        CasoCambiar{"nombre_vacio_hacia_la_clave_de_otro", {"", "leones", ""}, std::nullopt}),
    [](const auto& info) { return std::string(info.param.que); });

// Three pointers are refused though a person with the same data is in the list or nothing is
// pointed at: one from another registry, a null one, and one made by hand. Only a pointer that
// this registry handed out, and still lists, can be changed.
TEST(RegistroCambiar, VaPorIdentidadNoPorValor) {
  Registro r;
  const Alguien ana = r.agregar("Ana", "Tigres");
  Registro copia({Persona("Ana", "Tigres")});
  const Alguien igual_pero_ajena = copia.lista().front();

  EXPECT_EQ(r.cambiar(igual_pero_ajena, "Otra"), nullptr);
  EXPECT_EQ(r.cambiar(nullptr, "Otra"), nullptr);
  EXPECT_EQ(r.cambiar(std::make_shared<const Persona>("Ana", "Tigres"), "Otra"), nullptr);
  EXPECT_EQ(r.nombres(), (std::vector<std::string>{"Ana"}));

  // The pointer still keeps the person alive after removal, so it can be passed in without
  // dangling, but the registry no longer accepts it.
  ASSERT_TRUE(r.quitar(ana));
  EXPECT_EQ(r.cambiar(ana, "Otra"), nullptr) << "a removed person is no longer in the list";
}

TEST(RegistroCambiar, VuelveAOrdenar) {
  Registro r;
  const Alguien ana = r.agregar("Ana");
  r.agregar("Beto");
  // The new name moves the person from first to last, yet the pointer returned is still the same
  // one.
  ASSERT_EQ(r.cambiar(ana, "Zoe"), ana);
  EXPECT_EQ(r.nombres(), (std::vector<std::string>{"Beto", "Zoe"}));
}

// ---------------------------------------------------------------- quitar

TEST(RegistroQuitar, PorIdentidadYSinMoverALosDemas) {
  // Built unsorted on purpose: removing must not sort.
  Registro r({Persona("Carla"), Persona("Ana", "Tigres"), Persona("Beto"), Persona("Ana", "Tigres")});
  // Keeps the four pointers in their first positions, so the indices below go on meaning the same
  // people while the registry shrinks.
  const auto gente = r.lista();
  const Registro otro({Persona("Carla")});

  // This Carla equals the first person in every field but belongs to another registry, so nothing
  // may be removed.
  EXPECT_FALSE(r.quitar(otro.lista().front()));
  EXPECT_FALSE(r.quitar(nullptr));
  // Four people remain, two of them with the same key: the constructor takes the list as given and
  // does not refuse repeats as agregar does.
  EXPECT_EQ(r.size(), 4u);

  EXPECT_TRUE(r.quitar(gente[3]));  // the second Ana, not the first equal one
  EXPECT_EQ(r.lista()[1], gente[1]);
  // Removing the same person twice gives false the second time, even though an equal Ana is still
  // in the list.
  EXPECT_FALSE(r.quitar(gente[3]));
  EXPECT_TRUE(r.quitar(gente[0]));
  EXPECT_EQ(r.nombres(), (std::vector<std::string>{"Ana", "Beto"}));
}

TEST(RegistroQuitar, SePuedeQuitarMientrasSeRecorre) {
  Registro r({Persona("Ana"), Persona("Beto"), Persona("Carla")});
  std::vector<std::string> vistos;
  // lista() is evaluated once, before the first removal. The loop relies on what it returns
  // staying whole while quitar shrinks the registry: walking the live vector itself would leave
  // the iterators invalid after the first removal.
  for (const Alguien& p : r.lista()) {
    vistos.push_back(p->nombre);
    EXPECT_TRUE(r.quitar(p));
  }
  EXPECT_EQ(vistos, (std::vector<std::string>{"Ana", "Beto", "Carla"}));
  EXPECT_TRUE(r.empty());
}

// ---------------------------------------------------------------- buscar / por_nombre

struct CasoBuscar {
  const char* que;
  std::string nombre, club;
  int buscar_da;      // index in the list below, -1 for absent
  int por_nombre_da;  // por_nombre of `nombre`
};

class BuscarEnRegistro : public testing::TestWithParam<CasoBuscar> {};

TEST_P(BuscarEnRegistro, EncuentraAlPrimeroQueCoincide) {
  const auto& c = GetParam();
  const Registro r(
      {Persona("Ana", "Tigres"), Persona("Ana", "Leones"), Persona("Ángel", "Dojo Ñandú"), Persona("Beto")});
  const auto gente = r.lista();
  // Turns an index into the pointer expected, and -1 into a null one, so both lookups are checked
  // by identity and not by equal data.
  const auto esperado = [&](int i) { return i < 0 ? Alguien() : gente[static_cast<std::size_t>(i)]; };
  EXPECT_EQ(r.buscar(c.nombre, c.club), esperado(c.buscar_da));
  EXPECT_EQ(r.por_nombre(c.nombre), esperado(c.por_nombre_da));
}

// An empty club means a person without a club, not any club: "Ana" with "" finds nobody by key,
// while por_nombre gives index 0, the first of the two Anas. Unlike the search, these lookups
// respect accents, so "Angel" does not find "Ángel". Case and outer spaces do not matter.
INSTANTIATE_TEST_SUITE_P(Casos, BuscarEnRegistro,
                         testing::Values(CasoBuscar{"exacto", "Ana", "Leones", 1, 0},
                                         CasoBuscar{"mayusculas_y_espacios", "  aNA ", " LEONES\t", 1, 0},
                                         CasoBuscar{"club_vacio_no_es_cualquiera", "Ana", "", -1, 0},
                                         CasoBuscar{"unicode", "ÁNGEL", "dojo ñandú", 2, 2},
                                         CasoBuscar{"acento_distinto", "Angel", "Dojo Ñandú", -1, -1},
                                         CasoBuscar{"sin_club", "beto", "", 3, 3},
                                         CasoBuscar{"nadie", "Carla", "", -1, -1},
                                         CasoBuscar{"en_blanco", "   ", "", -1, -1}),
                         [](const auto& info) { return std::string(info.param.que); });

// ---------------------------------------------------------------- cargar

const std::vector<Datos> LOS_TRES = {
    {"Zoe Ruiz", "Leones", "70 kg"}, {"Álvaro Peña", "Dojo Ñandú", ""}, {"Beto", "", "60 kg"}};

struct CasoCargar {
  const char* archivo;
  // People expected in file order; an empty list stands for a file that cannot be used.
  std::vector<Datos> da;
};

class CargarArchivo : public testing::TestWithParam<CasoCargar> {};

// The path is checked in the failing cases too: a registry loaded from a missing or damaged file
// is empty but still remembers which file it belongs to.
TEST_P(CargarArchivo, LeeLasFormasAceptadasYNadaMas) {
  const auto& c = GetParam();
  const prueba::Fixtura fixtura(FIXTURAS / c.archivo);
  const Registro r = Registro::cargar(fixtura.ruta());
  EXPECT_EQ(datos_de(r), c.da);
  EXPECT_EQ(r.ruta(), fixtura.ruta());
}

// The first six files must give the same three people in the same order. Zoe, in "70 kg", stays
// ahead of Álvaro, who has no category, so loading does not sort. In the last case the lengths add
// up to the limit: "Zoe " and 76 ñ make 4 + 76 = 80, and 40 letters with their accents make 40 * 2
// = 80 code points.
INSTANTIATE_TEST_SUITE_P(
    Aceptados, CargarArchivo,
    testing::Values(CasoCargar{"forma_gente.json", LOS_TRES}, CasoCargar{"forma_competidores.json", LOS_TRES},
                    CasoCargar{"forma_lista.json", LOS_TRES}, CasoCargar{"gente_vacia_y_competidores.json", LOS_TRES},
                    CasoCargar{"gente_nula_y_competidores.json", LOS_TRES},
                    CasoCargar{"con_marca_de_orden.json", LOS_TRES},
                    CasoCargar{"elementos_malos_entre_buenos.json",
                               {{"Carla", "Tigres", ""}, {"Dani", "", ""}, {"Eva", "", ""}}},
                    // One club written as a number must not cost the whole list at the next save.
                    CasoCargar{"club_o_categoria_de_otro_tipo.json",
                               {{"Ana", "Tigres", "60 kg"}, {"Beto", "", ""}, {"Carla", "", ""}, {"Dani", "", ""}}},
                    // 80 characters each; the club's letters carry their accent as a second code point, and
                    // the cut never parts them.
                    CasoCargar{"nombre_y_club_de_mas.json", {{"Zoe " + veces("ñ", 76), veces("e\u0301", 40), ""}}}),
    [](const auto& info) { return std::filesystem::path(info.param.archivo).stem().string(); });

// None of these may throw: whatever is wrong with the file, the result is an empty registry. The
// case name is the stem of the path because dots and slashes are not allowed there, so
// "../vacio.json" becomes "vacio".
INSTANTIATE_TEST_SUITE_P(
    Danados, CargarArchivo,
    testing::Values(CasoCargar{"no_existe.json", {}}, CasoCargar{"../vacio.json", {}},
                    CasoCargar{"cortado_a_medias.json", {}}, CasoCargar{"no_es_json.json", {}},
                    CasoCargar{"dos_documentos.json", {}}, CasoCargar{"texto_en_la_raiz.json", {}},
                    CasoCargar{"numero_en_la_raiz.json", {}}, CasoCargar{"gente_no_es_lista.json", {}},
                    CasoCargar{"gente_es_un_objeto.json", {}}, CasoCargar{"sin_gente_ni_competidores.json", {}},
                    CasoCargar{"utf8_invalido.json", {}}, CasoCargar{"numero_fuera_de_rango.json", {}}),
    [](const auto& info) { return std::filesystem::path(info.param.archivo).stem().string(); });

// A path that exists but cannot be read as a file is treated like a missing one, with no exception
// reaching the caller.
TEST(RegistroCargar, UnaCarpetaEnLugarDeArchivoEsUnRegistroVacio) {
  prueba::CarpetaTemporal carpeta;
  EXPECT_TRUE(Registro::cargar(carpeta.ruta()).empty());
}

TEST(RegistroCargar, PorOmisionLeeElArchivoDeCompetidores) {
  prueba::CarpetaTemporal carpeta;
  // Has to come before the paths are asked for, because COMPETIDORES_PATH and JUECES_PATH are
  // expected to lie inside this folder. Otherwise the copies below would go to some other place.
  rutas::usar_carpeta(carpeta.ruta());
  std::filesystem::copy_file(FIXTURAS / "forma_lista.json", rutas::COMPETIDORES_PATH());
  std::filesystem::copy_file(FIXTURAS / "forma_competidores.json", rutas::JUECES_PATH());
  const Registro competidores = Registro::cargar();
  EXPECT_EQ(competidores.ruta(), carpeta / "competidores.json");
  EXPECT_EQ(datos_de(competidores), LOS_TRES);
  // A registry built with no arguments takes the same default path as cargar, so saving it would
  // write to the competitors' file.
  EXPECT_EQ(Registro().ruta(), carpeta / "competidores.json");
  // The judges' file is read by the same code and accepts the same forms; only the path passed in
  // differs.
  EXPECT_EQ(datos_de(Registro::cargar(rutas::JUECES_PATH())), LOS_TRES);
}

// ---------------------------------------------------------------- guardar

TEST(RegistroGuardar, EscribeElArchivoByteAByte) {
  prueba::CarpetaTemporal carpeta;
  // Non-ASCII letters and inner quotes are here to fix how they are written. The file is compared
  // byte by byte with the fixture, so any change in spacing, key order or escaping breaks this
  // test.
  const Registro r({Persona("José Ñúñez", "Dojo Águila", "-60 kg"), Persona("Mesa \"central\" 1")},
                   carpeta / "competidores.json");
  EXPECT_EQ(r.guardar(), carpeta / "competidores.json");
  EXPECT_EQ(prueba::bytes_de(carpeta / "competidores.json"), prueba::bytes_de(FIXTURAS / "guardado.json"));
  // The text goes first to a .tmp file beside the target, which is then renamed over it. After a
  // good save nothing of it may remain.
  EXPECT_FALSE(std::filesystem::exists(carpeta / "competidores.json.tmp"));

  const Registro vacio({}, carpeta / "jueces.json");
  // Saving an empty list still writes a file, with its own fixed contents.
  vacio.guardar();
  EXPECT_EQ(prueba::bytes_de(carpeta / "jueces.json"), prueba::bytes_de(FIXTURAS / "guardado_vacio.json"));
}

TEST(RegistroGuardar, OtraFormaLeidaSeGuardaComoGente) {
  for (const char* archivo : {"forma_competidores.json", "forma_lista.json"}) {
    prueba::CarpetaTemporal carpeta;
    std::filesystem::copy_file(FIXTURAS / archivo, carpeta / "competidores.json");
    // Loads and saves in one go, to show that the registry writes back to the path it was read
    // from without being told it again.
    Registro::cargar(carpeta / "competidores.json").guardar();
    // Parsed as plain JSON and not through cargar, which accepts several forms and so could not
    // tell which one was written.
    const Json escrito = Json::parse(prueba::bytes_de(carpeta / "competidores.json"));
    ASSERT_TRUE(escrito.is_object()) << archivo;
    // Exactly one top-level member: the key of the older form must not stay beside "gente".
    ASSERT_EQ(escrito.size(), 1u) << archivo;
    EXPECT_EQ(escrito["gente"].size(), 3u) << archivo;
    EXPECT_EQ(datos_de(Registro::cargar(carpeta / "competidores.json")), LOS_TRES) << archivo;
  }
}

TEST(RegistroGuardar, UnFalloLlegaAlLlamadorYNoTocaLaListaNiElArchivoAnterior) {
  prueba::CarpetaTemporal carpeta;
  // The parent folder does not exist. guardar does not create it, and reports the failure by
  // throwing.
  Registro r({}, carpeta / "no_hay" / "competidores.json");
  r.agregar("Ana");
  EXPECT_THROW(r.guardar(), std::system_error);
  // The failed save must not cost the people in memory, so the caller can still show them or try
  // again.
  EXPECT_EQ(r.nombres(), (std::vector<std::string>{"Ana"}));

  // The target is a folder: the rename fails and the folder stays as it was.
  std::filesystem::create_directory(carpeta / "ocupado.json");
  const Registro encima({Persona("Beto")}, carpeta / "ocupado.json");
  EXPECT_THROW(encima.guardar(), std::system_error);
  EXPECT_TRUE(std::filesystem::is_directory(carpeta / "ocupado.json"));
  // The temporary file is cleaned up after a failed rename too, not only after a good save.
  EXPECT_FALSE(std::filesystem::exists(carpeta / "ocupado.json.tmp"));
}

// People are added out of order and agregar sorts them: Ana without a category, then Ana and Zoe
// in "70 kg". Since cargar does not sort, equal lists here prove that the file itself holds that
// order.
TEST(RegistroGuardar, IdaYVueltaConservaTodoYElOrden) {
  prueba::CarpetaTemporal carpeta;
  Registro r({}, carpeta / "x.json");
  r.agregar("Zoe", "Ñandú", "70 kg");
  r.agregar("Ana", "", "");
  r.agregar("Ana", "Tigres", "70 kg");
  r.guardar();
  EXPECT_EQ(datos_de(Registro::cargar(carpeta / "x.json")), datos_de(r));
}

}  // namespace
