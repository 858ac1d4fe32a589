// The options dialog over a real main window and table: what it shows of the settings and of the rules in force,
// values clamped to their boxes, and what it hands back; put in force by the window, rules that reach the
// running bout at once (a warning can disappear) and the settings written at «Guardar»; cancelling in every way
// from the window's menu; the note in the colours of the theme on screen.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <string>

#include "banco_de_ventana.h"
#include "compartido/conexion.h"
#include "core/archivo_json.h"
#include "core/combate.h"
#include "core/json.h"
#include "qt_ui/estilos_qt.h"
#include "qt_ui/mesa_compartida_qt.h"
#include "qt_ui/opciones_qt.h"
#include "tests/comun/hijo.h"

using opciones_qt::DialogoOpciones;

namespace {

// Registers the same zone for one corner `veces` times. A rejected mark ends the whole test
// program through qFatal, because a scenario with fewer marks than asked for would make the counts
// compared later meaningless.
void marcar(mesa::Mesa& la_mesa, const std::string& rincon, const std::string& zona, int veces) {
  for (int i = 0; i < veces; ++i)
    if (!la_mesa.registrar(rincon, zona)) qFatal("golpe rechazado: %s", zona.c_str());
}

// JSON compared as its text, which also shows both sides when they differ.
QString js(const Json& valor) { return QString::fromStdString(json::compacto(valor)); }

// Three numbers copied out of the bout, so they can be compared after the table's lock has been
// released.
struct Cuenta {
  int faltas_por_amonestacion;
  int amonestaciones_de_rojo;
  int puntos_de_azul;
};

// The lock is held until the function returns: the result is filled in before `cerrojo` is
// destroyed, so the three values belong to the same moment of the bout.
Cuenta cuenta(mesa::Mesa& la_mesa) {
  const auto cerrojo = la_mesa.bloquear();
  const combate::Combate& bout = la_mesa.combate();
  return {bout.faltas_para_amonestacion(), bout.amonestaciones(combate::ROJO), bout.puntos(combate::AZUL)};
}

// The settings without the keys the dialog writes.
Json sin_las_del_dialogo(const ajustes::Ajustes& de) {
  Json ajustes = ajustes::a_dict(de);
  for (const char* clave : {"faltas_para_amonestacion", "puntos_de_amonestacion", "marcador_automatico", "tema_oscuro",
                            "segundos_de_descanso", "segundos_de_tiempo_medico"})
    ajustes.erase(clave);
  return ajustes;
}

// The dialog as the window opens it: its settings and the bout's rules.
struct Abierto {
  banco::Banco& banco;
  DialogoOpciones dialogo;
  explicit Abierto(banco::Banco& b) : banco(b), dialogo(b.ventana->ajustes, b.mesa->reglas(), b.ventana.get()) {}
  // What the window does once the dialog is closed: accepted, its settings are put in force.
  void cerrado() {
    if (dialogo.result() == QDialog::Accepted)
      banco.ventana->_poner_opciones(dialogo.elegidos(), dialogo.clave_nueva());
  }
  void guardar() {
    hijo<QPushButton>(dialogo, "guardar")->click();
    cerrado();
  }
};

}  // namespace

class PruebaOpciones : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { qApp->setStyleSheet(estilos::hoja(true)); }

  // Red has fouls and blue a mark of 2 points; the warnings of red are worth points to blue.
  void las_reglas_valen_en_el_combate_en_curso_data() {
    // The values of a row are matched to these columns by position, while QFETCH looks them up by
    // name, so a new column has to be added at the same place in every row.
    QTest::addColumn<int>("faltas_al_abrir");
    QTest::addColumn<int>("faltas_de_rojo");
    QTest::addColumn<int>("faltas_nuevas");
    QTest::addColumn<int>("puntos_nuevos");
    QTest::addColumn<int>("azul_antes");
    QTest::addColumn<int>("amonestaciones_despues");
    QTest::addColumn<int>("azul_despues");
    // Three fouls at 3 per warning make one warning, so blue has 2 + 1 = 3. At 5 per warning the
    // same three fouls make none, and blue falls back to 2.
    QTest::newRow("de 3 a 5: la amonestación se va") << 3 << 3 << 5 << 1 << 3 << 0 << 2;
    QTest::newRow("de 5 a 3: llega una amonestación") << 5 << 4 << 3 << 1 << 2 << 1 << 3;
    // Six fouls are two warnings at 3 (blue 2 + 2 = 4) but only one at 4, since the two fouls left
    // over do not count (blue 2 + 1 = 3).
    QTest::newRow("de 3 a 4 con seis faltas") << 3 << 6 << 4 << 1 << 4 << 1 << 3;
    QTest::newRow("a 0 pts: cuenta pero no vale") << 3 << 3 << 3 << 0 << 3 << 1 << 2;
    // The number of warnings stays at two and only their worth changes: 2 + 2 × 1 = 4 before, 2 +
    // 2 × 2 = 6 after. Points already given for warnings are therefore worked out again.
    QTest::newRow("a 2 pts por amonestación") << 3 << 6 << 3 << 2 << 4 << 2 << 6;
  }

  void las_reglas_valen_en_el_combate_en_curso() {
    QFETCH(int, faltas_al_abrir);
    QFETCH(int, faltas_de_rojo);
    QFETCH(int, faltas_nuevas);
    QFETCH(int, puntos_nuevos);
    QFETCH(int, azul_antes);
    QFETCH(int, amonestaciones_despues);
    QFETCH(int, azul_despues);
    banco::Banco banco(Json{{"faltas_para_amonestacion", faltas_al_abrir}});
    marcar(*banco.mesa, combate::ROJO, "salir", faltas_de_rojo);
    marcar(*banco.mesa, combate::AZUL, "pecho", 1);
    banco.ventana->_refrescar();
    QCOMPARE(cuenta(*banco.mesa).puntos_de_azul, azul_antes);
    const long long cambios_antes = banco.mesa->cambios();

    Abierto abierto(banco);
    DialogoOpciones& dialogo = abierto.dialogo;
    QCOMPARE(hijo<QSpinBox>(dialogo, "faltas")->value(), faltas_al_abrir);
    hijo<QSpinBox>(dialogo, "faltas")->setValue(faltas_nuevas);
    hijo<QSpinBox>(dialogo, "puntos")->setValue(puntos_nuevos);
    abierto.guardar();

    const Cuenta despues = cuenta(*banco.mesa);
    QCOMPARE(despues.faltas_por_amonestacion, faltas_nuevas);
    QCOMPARE(despues.amonestaciones_de_rojo, amonestaciones_despues);
    QCOMPARE(despues.puntos_de_azul, azul_despues);
    QCOMPARE(banco.mesa->reglas().puntos_de_amonestacion, puntos_nuevos);
    QCOMPARE(banco.mesa->estado()["marcador"]["azul"]["puntos"].get<int>(), azul_despues);
    // A change of the table, already painted by the main window.
    QVERIFY(banco.mesa->cambios() > cambios_antes);
    QCOMPARE(banco.ventana->ultimos_cambios(), banco.mesa->cambios());
    QCOMPARE(dialogo.result(), int(QDialog::Accepted));
  }

  void guardar_escribe_los_ajustes() {
    banco::Banco banco;
    const ajustes::Ajustes antes = banco.ventana->ajustes;
    const QString hoja = qApp->styleSheet();
    Abierto abierto(banco);
    DialogoOpciones& dialogo = abierto.dialogo;
    auto* automatico = hijo<QCheckBox>(dialogo, "marcador_automatico");
    auto* oscuro = hijo<QCheckBox>(dialogo, "tema_oscuro");
    QVERIFY(!automatico->isChecked());  // the bench turns it off
    QVERIFY(oscuro->isChecked());
    hijo<QSpinBox>(dialogo, "faltas")->setValue(4);
    hijo<QSpinBox>(dialogo, "puntos")->setValue(2);
    automatico->setChecked(true);
    oscuro->setChecked(false);
    abierto.guardar();

    const ajustes::Ajustes& ajustes = banco.ventana->ajustes;
    QCOMPARE(ajustes.faltas_para_amonestacion, 4);
    QCOMPARE(ajustes.puntos_de_amonestacion, 2);
    QVERIFY(ajustes.marcador_automatico);
    QVERIFY(!ajustes.tema_oscuro);
    QCOMPARE(js(sin_las_del_dialogo(ajustes)), js(sin_las_del_dialogo(antes)));
    // Written at once, so that losing the program now loses none of it; the theme waits for the next start.
    const ajustes::Carga escritos = ajustes::cargar(banco.ventana->ruta_de_ajustes);
    QVERIFY(escritos.ajustes == ajustes);
    QCOMPARE(qApp->styleSheet(), hoja);
  }

  // The password goes only into the owner-only file, never into the settings nor back into the field; no
  // server removes it and hides the mat's strip.
  void el_torneo_compartido_guarda_la_clave_aparte() {
    banco::Banco banco;
    QVERIFY(!banco.ventana->mesa_compartida->isVisibleTo(banco.ventana.get()));
    {
      Abierto abierto(banco);
      DialogoOpciones& dialogo = abierto.dialogo;
      QCOMPARE(hijo<QLineEdit>(dialogo, "host")->text(), QString());
      QCOMPARE(hijo<QLineEdit>(dialogo, "clave")->echoMode(), QLineEdit::Password);
      hijo<QLineEdit>(dialogo, "host")->setText(QStringLiteral(" 127.0.0.1 "));
      hijo<QSpinBox>(dialogo, "puerto_compartido")->setValue(1);
      hijo<QLineEdit>(dialogo, "base")->setText(QStringLiteral("sede"));
      hijo<QLineEdit>(dialogo, "usuario")->setText(QStringLiteral("mesas"));
      hijo<QLineEdit>(dialogo, "clave")->setText(QStringLiteral("s3cr:eta"));
      hijo<QLineEdit>(dialogo, "nombre_de_mesa")->setText(QStringLiteral("Mesa 3"));
      abierto.guardar();
    }
    const ajustes::Ajustes& ajustes = banco.ventana->ajustes;
    QCOMPARE(ajustes.compartido_host, std::string("127.0.0.1"));
    QCOMPARE(ajustes.compartido_puerto, 1);
    QCOMPARE(ajustes.mesa, std::string("Mesa 3"));
    QVERIFY(ajustes::cargar(banco.ventana->ruta_de_ajustes).ajustes == ajustes);
    QVERIFY(archivo_json::leer_texto(banco.ventana->ruta_de_ajustes).value().find("s3cr") == std::string::npos);
    const auto clave = compartido::ARCHIVO_DE_CLAVE();
    QCOMPARE(std::filesystem::status(clave).permissions() & std::filesystem::perms::all,
             std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    QCOMPARE(archivo_json::leer_texto(clave).value(), std::string("127.0.0.1:1:sede:mesas:s3cr\\:eta\n"));
    QVERIFY(banco.ventana->mesa_compartida->isVisibleTo(banco.ventana.get()));
    QVERIFY(banco.ventana->mesa_compartida->enlace());
    {
      Abierto abierto(banco);
      DialogoOpciones& dialogo = abierto.dialogo;
      QCOMPARE(hijo<QLineEdit>(dialogo, "clave")->text(), QString());
      QVERIFY(hijo<QLineEdit>(dialogo, "clave")->placeholderText().startsWith(QStringLiteral("Guardada")));
      hijo<QLineEdit>(dialogo, "host")->clear();
      abierto.guardar();
    }
    QVERIFY(!std::filesystem::exists(clave));
    QVERIFY(!banco.ventana->mesa_compartida->isVisibleTo(banco.ventana.get()));
    QVERIFY(!banco.ventana->mesa_compartida->enlace());
  }

  void enter_guarda() {
    banco::Banco banco;
    Abierto abierto(banco);
    DialogoOpciones& dialogo = abierto.dialogo;
    dialogo.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialogo));
    auto* faltas = hijo<QSpinBox>(dialogo, "faltas");
    faltas->setFocus();
    faltas->setValue(5);
    QTest::keyClick(faltas, Qt::Key_Return);
    QCOMPARE(dialogo.result(), int(QDialog::Accepted));
    abierto.cerrado();
    QCOMPARE(cuenta(*banco.mesa).faltas_por_amonestacion, 5);
  }

  void cancelar_no_cambia_nada_data() {
    // The text picks the branch that closes the dialog in the test below; a row with a text that
    // no branch knows would leave it open and fail on isVisible().
    QTest::addColumn<QString>("como");
    QTest::newRow("Cancelar") << "cancelar";
    QTest::newRow("Escape") << "escape";
    QTest::newRow("cerrar la ventana") << "cerrar";
  }

  void cancelar_no_cambia_nada() {
    QFETCH(QString, como);
    banco::Banco banco;
    marcar(*banco.mesa, combate::ROJO, "salir", 3);
    const Json antes = ajustes::a_dict(banco.ventana->ajustes);
    const long long cambios = banco.mesa->cambios();
    int resultado = -1;
    bool abierto = false;
    QTimer::singleShot(0, [&] {
      auto* dialogo = qobject_cast<DialogoOpciones*>(QApplication::activeModalWidget());
      if (!dialogo) return;
      abierto = true;
      hijo<QSpinBox>(*dialogo, "faltas")->setValue(5);
      hijo<QSpinBox>(*dialogo, "puntos")->setValue(4);
      hijo<QCheckBox>(*dialogo, "marcador_automatico")->setChecked(true);
      hijo<QCheckBox>(*dialogo, "tema_oscuro")->setChecked(false);
      hijo<QSpinBox>(*dialogo, "descanso")->setValue(0);
      hijo<QSpinBox>(*dialogo, "medico")->setValue(30);
      if (como == "cancelar") hijo<QPushButton>(*dialogo, "cancelar")->click();
      if (como == "escape") QTest::keyClick(dialogo, Qt::Key_Escape);
      if (como == "cerrar") dialogo->close();
      if (!dialogo->isVisible()) resultado = dialogo->result();
    });
    banco.ventana->accion_opciones->trigger();

    QVERIFY(abierto);
    QCOMPARE(resultado, int(QDialog::Rejected));
    QCOMPARE(js(ajustes::a_dict(banco.ventana->ajustes)), js(antes));
    QVERIFY(!std::filesystem::exists(banco.ventana->ruta_de_ajustes));
    QCOMPARE(banco.mesa->cambios(), cambios);
    QCOMPARE(banco.mesa->reglas().puntos_de_amonestacion, 1);
    QCOMPARE(cuenta(*banco.mesa).amonestaciones_de_rojo, 1);
  }

  // The boxes show what is in force (the bout's own fouls, not the setting), clamped to their ranges,
  // and saving untouched writes the clamped values.
  void los_valores_al_abrir_data() {
    QTest::addColumn<int>("faltas_del_combate");
    QTest::addColumn<int>("puntos_en_curso");
    QTest::addColumn<int>("faltas_mostradas");
    QTest::addColumn<int>("puntos_mostrados");
    QTest::newRow("lo que rige") << 4 << 3 << 4 << 3;
    // Values under the range are raised to its lower end: 2 fouls show as 3 and -1 points as 0.
    // The row with 9 and 9 does the same at the upper end, where both show as 5.
    QTest::newRow("por debajo") << 2 << -1 << 3 << 0;
    QTest::newRow("una sola falta") << 1 << 0 << 3 << 0;
    QTest::newRow("por encima") << 9 << 9 << 5 << 5;
    QTest::newRow("en los bordes") << 5 << 5 << 5 << 5;
  }

  void los_valores_al_abrir() {
    QFETCH(int, faltas_del_combate);
    QFETCH(int, puntos_en_curso);
    QFETCH(int, faltas_mostradas);
    QFETCH(int, puntos_mostrados);
    banco::Banco banco;  // the settings keep 3 fouls and 1 point
    banco.mesa->poner_faltas(faltas_del_combate);
    banco.mesa->poner_puntos_de_amonestacion(puntos_en_curso);
    Abierto abierto(banco);
    DialogoOpciones& dialogo = abierto.dialogo;
    auto* faltas = hijo<QSpinBox>(dialogo, "faltas");
    auto* puntos = hijo<QSpinBox>(dialogo, "puntos");
    QCOMPARE(faltas->minimum(), reglas::FALTAS_MINIMAS);
    QCOMPARE(faltas->maximum(), reglas::FALTAS_MAXIMAS);
    QCOMPARE(puntos->minimum(), 0);
    QCOMPARE(puntos->maximum(), ajustes::PUNTOS_DE_AMONESTACION.maximo);
    QCOMPARE(faltas->value(), faltas_mostradas);
    QCOMPARE(puntos->value(), puntos_mostrados);
    QCOMPARE(faltas->text(), QStringLiteral("%1 faltas").arg(faltas_mostradas));
    QCOMPARE(puntos->text(), QStringLiteral("%1 pts").arg(puntos_mostrados));

    abierto.guardar();
    QCOMPARE(cuenta(*banco.mesa).faltas_por_amonestacion, faltas_mostradas);
    QCOMPARE(banco.mesa->reglas().puntos_de_amonestacion, puntos_mostrados);
    QCOMPARE(banco.ventana->ajustes.faltas_para_amonestacion, faltas_mostradas);
    QCOMPARE(banco.ventana->ajustes.puntos_de_amonestacion, puntos_mostrados);
  }

  // The rest and the medical time: shown from the settings, brought into range at load, and in force at the next
  // pause of the running bout once saved.
  void descanso_y_tiempo_medico() {
    banco::Banco banco(Json{{"segundos_de_descanso", 30}, {"segundos_de_tiempo_medico", 900}}, 120, 3);
    Abierto abierto(banco);
    DialogoOpciones& dialogo = abierto.dialogo;
    auto* descanso = hijo<QSpinBox>(dialogo, "descanso");
    auto* medico = hijo<QSpinBox>(dialogo, "medico");
    QCOMPARE(descanso->value(), 30);
    QCOMPARE(descanso->text(), QStringLiteral("30 s"));
    QCOMPARE(medico->value(), ajustes::SEGUNDOS_DE_TIEMPO_MEDICO.maximo);
    QCOMPARE(descanso->minimum(), 0);
    descanso->setValue(0);
    QCOMPARE(descanso->text(), QStringLiteral("Sin descanso"));
    medico->setValue(45);
    abierto.guardar();

    QCOMPARE(banco.ventana->ajustes.segundos_de_descanso, 0);
    QCOMPARE(banco.ventana->ajustes.segundos_de_tiempo_medico, 45);
    banco.mesa->arrancar();
    banco.ahora += 130;
    banco.mesa->parar();
    QVERIFY(banco.mesa->instantanea().pausa == std::nullopt);  // no rest any more
    banco.mesa->tiempo_medico(combate::AZUL);
    QCOMPARE(banco.mesa->instantanea().pausa->queda, 45.0);
  }

  // The note is in the dim colour of the theme on screen, which a saved setting does not change.
  void la_nota_va_en_el_tenue_del_tema_en_pantalla_data() {
    // The two themes vary separately; the rows where they differ are the ones that tell which of
    // them the note follows.
    QTest::addColumn<bool>("hoja_oscura");
    QTest::addColumn<bool>("ajuste_oscuro");
    QTest::newRow("oscuro") << true << true;
    QTest::newRow("claro") << false << false;
    QTest::newRow("oscuro en pantalla, claro guardado") << true << false;
    QTest::newRow("claro en pantalla, oscuro guardado") << false << true;
  }

  void la_nota_va_en_el_tenue_del_tema_en_pantalla() {
    QFETCH(bool, hoja_oscura);
    QFETCH(bool, ajuste_oscuro);
    qApp->setStyleSheet(estilos::hoja(hoja_oscura));
    banco::Banco banco(Json{{"tema_oscuro", ajuste_oscuro}});
    Abierto abierto(banco);
    DialogoOpciones& dialogo = abierto.dialogo;
    dialogo.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialogo));
    auto* nota = hijo<QLabel>(dialogo, "nota");
    QCOMPARE(nota->text(), QStringLiteral("El tema se aplica al volver a abrir el programa."));
    QVERIFY(nota->wordWrap());
    QCOMPARE(nota->palette().color(nota->foregroundRole()), estilos::paleta(hoja_oscura).tenue);
    qApp->setStyleSheet(estilos::hoja(true));
  }

  // "Reglas y pantalla…", last in the Opciones menu after a separator, opens the dialog over the window.
  void la_entrada_del_menu() {
    banco::Banco banco;
    marcar(*banco.mesa, combate::ROJO, "salir", 3);
    const QList<QAction*> entradas = banco.ventana->menu_opciones->actions();
    // Guards the index size() - 2 used for the separator below.
    QVERIFY(entradas.size() >= 2);
    QCOMPARE(entradas.last(), banco.ventana->accion_opciones);
    QCOMPARE(entradas.last()->text(), QStringLiteral("Reglas y pantalla…"));
    QVERIFY(entradas[entradas.size() - 2]->isSeparator());
    bool abierto = false;
    // Has to be queued before trigger(), which does not return while the modal dialog is open. The
    // dialog's own event loop runs this lambda, and the click on "guardar" closes the dialog and
    // lets trigger() return. Without a dialog of the right type `abierto` stays false.
    QTimer::singleShot(0, [&abierto] {
      auto* dialogo = qobject_cast<DialogoOpciones*>(QApplication::activeModalWidget());
      if (!dialogo) return;
      abierto = true;
      hijo<QSpinBox>(*dialogo, "faltas")->setValue(5);
      hijo<QPushButton>(*dialogo, "guardar")->click();
    });
    banco.ventana->accion_opciones->trigger();
    QVERIFY(abierto);
    // The three fouls made one warning at 3 per warning and make none at the 5 just saved, so the
    // dialog opened from the menu works on this window's bout.
    QCOMPARE(cuenta(*banco.mesa).amonestaciones_de_rojo, 0);
    QCOMPARE(banco.ventana->ultimos_cambios(), banco.mesa->cambios());
  }

  void titulo_nombre_y_botones() {
    banco::Banco banco;
    Abierto abierto(banco);
    DialogoOpciones& dialogo = abierto.dialogo;
    QCOMPARE(dialogo.windowTitle(), QStringLiteral("Opciones"));
    QCOMPARE(dialogo.objectName(), QStringLiteral("dialogoOpciones"));
    QVERIFY(dialogo.isModal());
    QVERIFY(hijo<QPushButton>(dialogo, "guardar")->isDefault());
    QVERIFY(!hijo<QPushButton>(dialogo, "cancelar")->isDefault());
  }
};

// Supplies main() with a QApplication, which the widgets and initTestCase need. The moc file is
// included after it because a Q_OBJECT class declared in a .cpp has its meta-object code compiled
// in the same unit.
QTEST_MAIN(PruebaOpciones)
#include "prueba_opciones_qt.moc"
