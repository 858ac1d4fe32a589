#pragma once
// «Golpes que llegaron tarde»: the bout's late marks for the operator to count in their own round or discard.
// It stays open beside the window; the window's refresh hands it the list again whenever the table changed.
#include <QColor>
#include <QDialog>
#include <cstddef>
#include <optional>
#include <vector>

#include "tablet/mesa.h"
#include "tablet/tardios.h"

class QPushButton;
class QTableWidget;

namespace tardios_qt {

// The button's text: the undecided ones counted, e.g. «Golpes que llegaron tarde (2)».
QString texto_del_boton(std::size_t sin_decidir);

// «Llegó tarde un golpe del juez del rojo»: the corner of the tablet that sent it.
QString aviso_de_llegada(const ::tardios::Entrada& entrada);

class DialogoTardios : public QDialog {
  Q_OBJECT

 public:
  // `tenue`: the theme's muted colour, for the marks already decided and those of an earlier bout.
  DialogoTardios(::mesa::Mesa& la_mesa, QColor tenue, QWidget* parent = nullptr);

  // Shows the list as it stands; the chosen row stays chosen.
  void mostrar(std::vector<::tardios::Entrada> entradas);
  // The decisions on the chosen row; a refusal of the table is told in a box.
  void contar();
  void descartar();

  QTableWidget* tabla = nullptr;
  QPushButton* boton_contar = nullptr;
  QPushButton* boton_descartar = nullptr;

 signals:
  // The table took a decision: the window looks at it again.
  void decidido();

 private:
  std::optional<std::size_t> _elegido() const;
  void _habilitar();
  void _decidir(const std::optional<std::string>& rehusado, const QString& titulo);

  ::mesa::Mesa& mesa_;
  QColor tenue_;
  std::vector<::tardios::Entrada> entradas_;
};

}  // namespace tardios_qt
