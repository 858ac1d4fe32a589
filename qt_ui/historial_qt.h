#pragma once
// The saved bouts, read-only: a list of when, who and how each ended, and the marks of the chosen one.
// Files are read when the list is filled and again when a bout is chosen; a damaged file keeps its row.
#include <QDialog>
#include <QString>
#include <QUrl>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/json.h"
#include "records/rutas.h"

class QLabel;
class QTableWidget;

namespace historial_qt {

inline constexpr int ANCHO = 900;  // the wished size, px, fitted to the screen
inline constexpr int ALTO = 600;

// Shows a local folder in the desktop's file manager; false when nothing could show it.
using AbridorDeCarpeta = std::function<bool(const QUrl&)>;

class DialogoHistorial : public QDialog {
  Q_OBJECT

 public:
  // `abrir` stands in for the desktop's file manager (tests); empty means the desktop's own. `hilos`: how many
  // threads read the files (0: as many as the machine runs; 1: one after the other, for comparison).
  explicit DialogoHistorial(std::filesystem::path carpeta = ::rutas::COMBATES_DIR(), QWidget* parent = nullptr,
                            AbridorDeCarpeta abrir = {}, unsigned hilos = 0);

  // That corner's `nombre` in the file's `competidores`, or the corner's key when it has none.
  static QString _nombre(const Json& competidores, const std::string& rincon);
  // The "Cómo quedó" line from a file's `resumen` and the whole file (empty when it could not be read).
  static QString _como_quedo(const Json& resumen, const Json& datos);

  const std::filesystem::path& carpeta() const { return _carpeta; }
  // The file of each row, row i being element i.
  const std::vector<std::filesystem::path>& rutas() const { return _rutas; }

  // Shows the marks of row `fila`; a row outside the list does nothing.
  void _mostrar(int fila);
  void _abrir_carpeta();
  // "Exportar…": the bouts of `_a_exportar` to a CSV file the operator names, one row per bout or per mark.
  void _exportar(bool por_golpe);
  // The chosen bouts when several rows are chosen, else every bout of the list, in list order.
  std::vector<std::filesystem::path> _a_exportar() const;
  // The rests and medical times of a file, under its marks; hidden when it has none. The file's pauses in their table;
  // one whose seconds are of the wrong type or beyond any pause's length is left out. Gives how many were left out.
  int _mostrar_pausas(const Json& datos);

 private:
  void _llenar();

  std::filesystem::path _carpeta;
  std::vector<std::filesystem::path> _rutas;
  AbridorDeCarpeta _abrir;
  unsigned _hilos;
  QTableWidget* _combates;
  QLabel* _titulo;
  QLabel* _reglas;  // the rules the bout was scored by, for a file that records them
  QTableWidget* _golpes;
  QTableWidget* _pausas;  // rests and medical times, shown for a bout that had any
  QLabel* _cuenta;
};

}  // namespace historial_qt
