/*
 * Carries out two orders without opening a window: bringing a list of people into a registry, and
 * writing the tournament to a PDF or CSV file. Both report to the streams they are given and
 * return 0 on success or 1 after an error message, so the result can serve as an exit code. The
 * import prepares a plan, prints it and changes the registry only when told to apply it. The
 * export settles the format from the file's extension before loading the tournament.
 */
#include "qt_ui/ordenes_qt.h"

#include <QGuiApplication>
#include <QString>
#include <cctype>
#include <exception>
#include <memory>
#include <string>

#include "qt_ui/archivos_qt.h"
#include "qt_ui/importar_qt.h"
#include "qt_ui/pdf_torneo.h"
#include "qt_ui/plural.h"
#include "records/exportacion.h"
#include "records/importacion.h"
#include "records/personas.h"
#include "records/rutas.h"
#include "records/torneo.h"

namespace ordenes_qt {

namespace {

std::string s(const QString& texto) { return texto.toStdString(); }

std::string nombre_de(const std::filesystem::path& ruta) { return s(archivos_qt::texto_de(ruta.filename())); }

// The cast to unsigned char is needed because std::tolower is undefined for negative values, which
// bytes of accented UTF-8 letters give where char is signed.
std::string en_minusculas(std::string texto) {
  for (char& c : texto) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return texto;
}

}  // namespace

int importar(const std::filesystem::path& lista, bool aplicar, bool jueces, std::ostream& salida,
             std::ostream& errores) {
  const std::filesystem::path de_quien = jueces ? rutas::JUECES_PATH() : rutas::COMPETIDORES_PATH();
  ::personas::Registro registro = ::personas::Registro::cargar(de_quien);
  const ::importacion::Preparada preparada = ::importacion::preparar(registro, lista, !jueces);
  // A refused list ends here, before anything is printed to `salida` or changed in the registry.
  if (preparada.rechazo) {
    errores << s(::importar_qt::motivo(*preparada.rechazo, archivos_qt::texto_de(lista.filename()))) << "\n";
    return 1;
  }
  const ::importacion::Plan& plan = preparada.plan;
  salida << "«" << nombre_de(lista) << "» · " << s(::importar_qt::codificacion(plan.codificacion)) << " · "
         << s(::importar_qt::separador(plan.separador)) << " · "
         << (plan.con_cabecera ? "con cabecera" : "sin cabecera: nombre, club, categoría") << "\n";
  if (!plan.ignoradas.empty()) {
    salida << "No se usan:";
    for (const std::string& una : plan.ignoradas) salida << " «" << una << "»";
    salida << "\n";
  }
  if (const QString avisos = ::importar_qt::avisos(plan); !avisos.isEmpty()) salida << s(avisos) << "\n";
  salida << s(::importar_qt::resumen(plan)) << "\n";
  for (const ::importacion::Fila& fila : plan.filas)
    if (fila.alta == ::personas::Registro::Alta::entra)
      salida << "Entra, línea " << fila.linea << ": " << fila.persona.como_se_lee() << "\n";
  for (const QString& una : ::importar_qt::saltadas(plan)) salida << s(una) << "\n";
  // Without `aplicar` this is a rehearsal: the plan has been printed and the registry file has not
  // been written.
  if (!aplicar) return 0;
  // Changes the registry in memory only; guardar() below writes it. The count comes from what was
  // really added, and is announced only once the file is saved.
  const std::size_t nuevas = ::importacion::importar(registro, plan).size();
  try {
    registro.guardar();
  } catch (const std::exception& error) {
    errores << "La lista «" << nombre_de(de_quien) << "» no se pudo escribir: " << error.what() << "\n";
    return 1;
  }
  salida << plural::segun(nuevas, "Añadida", "Añadidas").toStdString() << " "
         << plural::cuantos(nuevas, "persona", "personas").toStdString() << " a «" << nombre_de(de_quien) << "».\n";
  return 0;
}

int exportar_cuadro(const std::filesystem::path& destino, int& argc, char** argv, std::ostream& salida,
                    std::ostream& errores) {
  // Declared at function level so that the application outlives the drawing of the PDF; one that
  // already exists is used instead.
  std::unique_ptr<QGuiApplication> propia;
  if (QCoreApplication::instance() == nullptr) {
    // Must come before the QGuiApplication is built, since Qt picks its platform then; "offscreen"
    // lets it start with no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    propia = std::make_unique<QGuiApplication>(argc, argv);
  }
  // Lowercased so that "cuadro.PDF" is taken as ".pdf"; a name with no extension gives an empty
  // string and is refused.
  const std::string extension = en_minusculas(destino.extension().string());
  if (extension != ".pdf" && extension != ".csv") {
    errores << "«" << nombre_de(destino) << "» tiene que terminar en .pdf (el cuadro) o en .csv (los combates y la "
            << "tabla).\n";
    return 1;
  }
  const std::optional<::torneo::Torneo> el_torneo = ::torneo::Torneo::cargar(rutas::TORNEO_PATH());
  if (!el_torneo) {
    errores << "No hay ningún torneo en «" << rutas::BASE_DIR().string() << "».\n";
    return 1;
  }
  try {
    if (extension == ".pdf") {
      ::pdf_torneo::escribir(*el_torneo, destino);
    } else {
      ::csv::Filas filas = ::exportacion::peleas(*el_torneo);
      // An empty row parts the fights from the standings, as both tables share one file.
      filas.push_back({});
      for (::csv::Fila& fila : ::exportacion::clasificacion(*el_torneo)) filas.push_back(std::move(fila));
      ::csv::guardar(destino, filas);
    }
  } catch (const std::exception& error) {
    errores << "«" << nombre_de(destino) << "» no se pudo escribir: " << error.what() << "\n";
    return 1;
  }
  salida << "Escrito «" << nombre_de(destino) << "».\n";
  return 0;
}

}  // namespace ordenes_qt
