#pragma once
// The files the operator picks: a list to read in, a place to write results to. Every choice of a file in
// the interface goes through here, so that tests can stand in for the operator as with the message boxes.
#include <QString>
#include <filesystem>
#include <functional>
#include <optional>

class QWidget;

namespace archivos_qt {

// A file to read; absent when the operator cancels.
std::optional<std::filesystem::path> para_abrir(QWidget* parent, const QString& titulo, const QString& filtro);
// A file to write, `propuesto` being the name offered in the user's documents folder; the dialog asks before
// replacing a file. Absent when the operator cancels.
std::optional<std::filesystem::path> para_guardar(QWidget* parent, const QString& titulo, const QString& propuesto,
                                                  const QString& filtro);

// Stand-in for the operator, for tests: it gets the dialog's title and the proposed name (empty when opening)
// and answers a path, or absent for a cancel. An empty function puts the operator back.
using Elector = std::function<std::optional<std::filesystem::path>(const QString& titulo, const QString& propuesto)>;
void poner_elector(Elector elector);

// A path as Qt shows it, and back, without going through the local 8-bit encoding.
QString texto_de(const std::filesystem::path& ruta);
std::filesystem::path ruta_de(const QString& texto);

}  // namespace archivos_qt
