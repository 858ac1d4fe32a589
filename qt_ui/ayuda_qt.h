#pragma once
// The help pages: how the program is used and the tips for the tournament's day, one card at a time, and the
// card about the program and its maker.
// Built only when asked for; the caller runs each one modally and destroys it afterwards.
#include <QDialog>
#include <QString>
#include <vector>

#include "core/version.h"
#include "qt_ui/contenido_ayuda.h"

class QLabel;
class QPushButton;

namespace ayuda_qt {

inline constexpr int ANCHO = 640;  // a paged dialog's wished size, px
inline constexpr int ALTO = 420;
inline constexpr int ALTO_DEL_LOGO = 150;  // the logo's height on the maker's card, px

// Cards shown one at a time; "◀ Anterior", the next button and the left and right arrow keys move
// through them, from the last back to the first and the other way round.
class DialogoPaginado : public QDialog {
  Q_OBJECT

 public:
  DialogoPaginado(QWidget* padre, const QString& titulo, const QString& emoji,
                  std::vector<contenido_ayuda::Tarjeta> tarjetas, const QString& etiqueta,
                  const QString& texto_siguiente, bool oscuro);

  void siguiente();
  void anterior();

 private:
  void _pintar();
  void _fijar_alto_del_icono();

  std::vector<contenido_ayuda::Tarjeta> _tarjetas;
  QString _etiqueta;
  std::size_t _posicion = 0;
  QLabel* _contador;
  QLabel* _icono;
  QLabel* _nombre;  // the card's title
  QLabel* _texto;
  QPushButton* _anterior;
  QPushButton* _siguiente;
};

// What the program is and who makes it, with `logo.png` from the program's folder or, without it, the brand in
// its place.
class DialogoNosotros : public QDialog {
  Q_OBJECT

 public:
  DialogoNosotros(QWidget* padre, const QString& version, bool oscuro);
  // What «Probar el sonido» came to, said under the text.
  void decir_prueba(const QString& texto);

 signals:
  // «Probar el sonido»: the window plays the bell and answers with decir_prueba.
  void probar_sonido();

 private:
  QLabel* prueba_ = nullptr;
};

// The titles of the help pages; the "Ayuda" menu names each entry after its page.
inline QString TITULO_DE_COMO_SE_USA() { return QStringLiteral("Cómo se usa"); }
inline QString TITULO_DE_CONSEJOS() { return QStringLiteral("Consejos para el día del torneo"); }
inline QString TITULO_DE_ACERCA() { return QStringLiteral("Acerca de %1").arg(QLatin1String(version::NOMBRE)); }

// The dialogs of the "Ayuda" menu, parented to `padre`; `oscuro` is the setting `tema_oscuro`.
DialogoPaginado* abrir_como_se_usa(QWidget* padre, bool oscuro);
DialogoPaginado* abrir_consejos(QWidget* padre, bool oscuro);
// `version`: the product name and version, as in the main window's title ("Velkaro 1.3.0").
DialogoNosotros* abrir_acerca(QWidget* padre, const QString& version, bool oscuro);

}  // namespace ayuda_qt
