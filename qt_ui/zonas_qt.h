#pragma once
// The zone editor: the operator touches the same body the judges touch and sets what each zone is worth
// and whether it is a foul, on a copy of the bout's zone table. "Guardar" writes it and hands it back for
// the table; every other way out leaves the table as it was.
#include <QColor>
#include <QDialog>
#include <QPainterPath>
#include <QSize>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "core/zonas.h"
#include "qt_ui/estilos_qt.h"
#include "tablet/munieco.h"

class QButtonGroup;
class QCheckBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace zonas_qt {

// The fill of each value class: the judges' palette.
const std::map<std::string, QColor>& COLORES();
// The fill of the selected zone.
inline constexpr QColor ELEGIDA = estilos::AMARILLO;
// Shapes that are drawn and cannot be touched.
inline constexpr QColor INERTE{0x2b, 0x32, 0x40};

// How the canvas sits in a widget: canvas point (x, y) is painted at (dx + s·x, dy + s·y).
struct Escala {
  double s = 0;
  double dx = 0;
  double dy = 0;
};
// The canvas fitted into `tamanio` keeping its proportions, centred.
Escala _escala(QSize tamanio);

// A shape in canvas units as a painter path; rectangles keep their rounded corners.
QPainterPath _camino(const munieco::Forma& forma);
// Whether a canvas point lies in a shape; edges count as inside and rounded corners are ignored.
bool _contiene(const munieco::Forma& forma, double x, double y);

}  // namespace zonas_qt

// One view of the body, painted from a zone table that outlives it, with one zone selected; a press on a
// zone selects it and reports it.
class MuniecoEditable : public QWidget {
  Q_OBJECT

 public:
  MuniecoEditable(const zonas::Tabla& tabla, std::string vista, std::function<void(const std::string&)> al_elegir,
                  QWidget* parent = nullptr);

  // Shows another view with nothing selected.
  void poner_vista(const std::string& vista);
  // Selects a zone, or none, and repaints.
  void elegir(std::optional<std::string> clave);

  const std::string& vista() const { return _vista; }
  const std::optional<std::string>& elegida() const { return _elegida; }
  // The zone of this view under a widget point, the one painted on top; none off every zone.
  std::optional<std::string> zona_en(QPointF punto) const;

 protected:
  void paintEvent(QPaintEvent* evento) override;
  void mousePressEvent(QMouseEvent* evento) override;

 private:
  const zonas::Tabla& tabla_;
  std::string _vista;
  std::function<void(const std::string&)> _al_elegir;
  std::optional<std::string> _elegida;
};

class DialogoZonas : public QDialog {
  Q_OBJECT

 public:
  // `tabla`: the bout's zone table, edited here as a copy.
  explicit DialogoZonas(zonas::Tabla tabla, QWidget* parent = nullptr);

  // The table as the operator left it; once accepted, the one to put in force (also when it could not be
  // written, as the error box says).
  const zonas::Tabla& tabla() const { return tabla_; }

  void _elegir(std::optional<std::string> clave);
  void _cambiar_vista(const std::string& vista);
  void _cambiar_puntos(int puntos);
  void _cambiar_falta(bool falta);
  void _restaurar();
  void _guardar();

  const std::optional<std::string>& clave() const { return _clave; }

  MuniecoEditable* dibujo = nullptr;
  QLabel* nombre = nullptr;
  QSpinBox* puntos = nullptr;
  QCheckBox* falta = nullptr;
  QLabel* nota = nullptr;
  QButtonGroup* vistas = nullptr;
  QPushButton* restaurar = nullptr;
  QPushButton* cancelar = nullptr;
  QPushButton* guardar = nullptr;

 private:
  zonas::Tabla tabla_;
  std::optional<std::string> _clave;
};
