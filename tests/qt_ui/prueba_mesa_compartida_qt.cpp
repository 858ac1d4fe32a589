// The shared tournament in the window, on the throwaway PostgreSQL of the tests: the desk sends this computer's
// tournament, the mat takes the next ready fight with one click (names and clubs filled in), its saved bout
// reaches the desk; a mat cut from the server keeps its result in the outbox and the interface thread never
// stalls while the link waits on a server that does not answer; the desk gives a fight back and a correction
// the store refuses is told.
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>

#include "banco_de_ventana.h"
#include "compartido/conexion.h"
#include "compartido/tienda.h"
#include "qt_ui/mesa_compartida_qt.h"
#include "qt_ui/mesa_de_resultados_qt.h"
#include "servidor_de_prueba.h"

using mesa_compartida_qt::PanelDeMesa;
using mesa_de_resultados_qt::MesaDeResultados;

namespace {

// Runs the event loop until `hecho` or `ms` have passed; whether it came true.
bool hasta(const std::function<bool()>& hecho, int ms = 2000) {
  QElapsedTimer reloj;
  reloj.start();
  while (!hecho()) {
    if (reloj.elapsed() > ms) return false;
    QTest::qWait(20);
  }
  return true;
}

// The settings that point the window at `conexion`, and its password in the data folder's file.
Json ajustes_de(const compartido::Conexion& conexion) {
  return {{"compartido_host", conexion.host},
          {"compartido_puerto", conexion.puerto},
          {"compartido_base", conexion.base},
          {"compartido_usuario", conexion.usuario},
          {"mesa", conexion.mesa}};
}

// A socket on loopback that takes connections and never says a word: a server that went away mid-link.
struct Mudo {
  int socket_ = -1;
  int puerto = 0;
  Mudo() {
    socket_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in direccion{};
    direccion.sin_family = AF_INET;
    direccion.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t largo = sizeof direccion;
    if (::bind(socket_, reinterpret_cast<sockaddr*>(&direccion), largo) != 0 || ::listen(socket_, 16) != 0)
      qFatal("no se pudo escuchar");
    ::getsockname(socket_, reinterpret_cast<sockaddr*>(&direccion), &largo);
    puerto = ntohs(direccion.sin_port);
  }
  ~Mudo() { ::close(socket_); }
};

torneo::Torneo cuatro() {
  torneo::Torneo t("Regional", torneo::ELIMINACION, "Cadetes -60 kg", {"Ana Ruiz", "Eva Gil", "Lía Sol", "Rita Paz"}, 3,
                   {"Club Norte", "Sur", "Este", "Oeste"});
  t.armar();
  return t;
}

int fila_de(const QTableWidget* tabla, long long numero) {
  for (int fila = 0; fila < tabla->rowCount(); ++fila)
    if (tabla->item(fila, mesa_de_resultados_qt::NUMERO) &&
        tabla->item(fila, mesa_de_resultados_qt::NUMERO)->text() == QString::number(numero))
      return fila;
  return -1;
}

QString celda(const QTableWidget* tabla, long long numero, int columna) {
  const int fila = fila_de(tabla, numero);
  return fila < 0 || !tabla->item(fila, columna) ? QString() : tabla->item(fila, columna)->text();
}

void marcar_y_guardar(banco::Banco& banco, const std::string& rincon) {
  if (!banco.mesa->registrar(rincon, "cabeza")) qFatal("golpe rechazado");
  banco.ventana->_guardar_combate();
}

}  // namespace

class PruebaMesaCompartida : public QObject {
  Q_OBJECT

 private slots:
  void la_mesa_toma_pelea_y_su_resultado_llega_a_la_mesa_de_resultados();
  void sin_servidor_el_resultado_espera_y_la_ventana_no_se_para();
  void la_mesa_de_resultados_devuelve_y_cuenta_lo_que_no_se_pudo_corregir();
};

void PruebaMesaCompartida::la_mesa_toma_pelea_y_su_resultado_llega_a_la_mesa_de_resultados() {
  const QTemporaryDir claves;
  const auto conexion = prueba::base_nueva("Mesa 1", claves.path().toStdString());
  banco::Banco banco(ajustes_de(conexion));
  compartido::guardar_clave(conexion, "clave de prueba");
  banco.ventana->mesa_compartida->conectar(banco.ventana->ajustes);
  banco.ventana->torneo = cuatro();

  banco.ventana->_abrir_mesa_de_resultados();
  auto* mesa = banco.ventana->findChild<MesaDeResultados*>(QStringLiteral("dialogoMesaDeResultados"));
  QVERIFY(mesa);
  QVERIFY(hasta([&] { return mesa->boton_subir->isEnabled(); }, 5000));
  QTest::mouseClick(mesa->boton_subir, Qt::LeftButton);
  // Two semifinals ready and a final waiting for both.
  QVERIFY(hasta([&] { return mesa->peleas->rowCount() == 3; }, 4000));
  QVERIFY(hasta([&] { return mesa->cuadros->count() == 1; }, 4000));
  QCOMPARE(mesa->estado->text(), QStringLiteral("El torneo de esta computadora ya está en el torneo compartido."));

  PanelDeMesa* panel = banco.ventana->mesa_compartida;
  QVERIFY(panel->isVisibleTo(banco.ventana.get()));
  QVERIFY(hasta([&] { return panel->boton_tomar->isEnabled() && panel->listas->count() == 2; }));
  QTest::mouseClick(panel->boton_tomar, Qt::LeftButton);
  QVERIFY(hasta([&] { return panel->en_la_mesa().has_value(); }));
  const compartido::Pelea tomada = panel->en_la_mesa()->pelea;
  QCOMPARE(banco.ventana->nombres[0]->text().toStdString(), tomada.rojo->nombre);
  QCOMPARE(banco.ventana->clubes[0]->text().toStdString(), tomada.rojo->club);
  QCOMPARE(banco.ventana->nombres[1]->text().toStdString(), tomada.azul->nombre);
  QCOMPARE(banco.ventana->clubes[1]->text().toStdString(), tomada.azul->club);
  QVERIFY(hasta([&] { return celda(mesa->peleas, tomada.numero, mesa_de_resultados_qt::MESA) == "Mesa 1"; }));
  QVERIFY(hasta([&] {
    return mesa->mesas->rowCount() == 1 && mesa->mesas->item(0, 1)->text() == QString::number(tomada.numero);
  }));

  marcar_y_guardar(banco, combate::AZUL);
  QVERIFY(banco.operador.cajas.back().texto.endsWith(QStringLiteral("Y el resultado va al torneo compartido.")));
  QVERIFY(!panel->en_la_mesa());
  // Within two seconds of the save, on the desk: the winner and the fight it feeds with her in its corner.
  QVERIFY(hasta([&] {
    return celda(mesa->peleas, tomada.numero, mesa_de_resultados_qt::GANADOR).toStdString() == tomada.azul->nombre;
  }));
  QCOMPARE(celda(mesa->peleas, tomada.numero, mesa_de_resultados_qt::ESTADO), QStringLiteral("Terminada"));
  QVERIFY(hasta([&] {
    for (const torneo::Torneo& t : mesa->torneos())
      for (const torneo::Pelea& p : t.peleas())
        if (p.ronda == 2 && (p.rojo == tomada.azul->nombre || p.azul == tomada.azul->nombre)) return true;
    return false;
  }));
  // The store holds the bout as its file was written.
  compartido::Tienda tienda(prueba::otra_mesa(conexion, ""));
  const auto terminadas = tienda.peleas();
  QVERIFY(std::any_of(terminadas.begin(), terminadas.end(),
                      [&](const compartido::Pelea& p) { return p.numero == tomada.numero && p.ganador == "azul"; }));
  QCOMPARE(panel->enlace()->vista().pendientes, std::size_t{0});
}

void PruebaMesaCompartida::sin_servidor_el_resultado_espera_y_la_ventana_no_se_para() {
  const QTemporaryDir claves;
  const auto conexion = prueba::base_nueva("Mesa 1", claves.path().toStdString());
  compartido::Tienda(prueba::otra_mesa(conexion, "")).subir_torneo(cuatro());
  banco::Banco banco(ajustes_de(conexion));
  compartido::guardar_clave(conexion, "clave de prueba");
  PanelDeMesa* panel = banco.ventana->mesa_compartida;
  panel->conectar(banco.ventana->ajustes);
  QVERIFY(hasta([&] { return panel->boton_tomar->isEnabled(); }, 5000));
  QTest::mouseClick(panel->boton_tomar, Qt::LeftButton);
  QVERIFY(hasta([&] { return panel->en_la_mesa().has_value(); }));
  const long long numero = panel->en_la_mesa()->pelea.numero;

  // The server stops answering: the same mat now reaches a socket that never speaks.
  Mudo mudo;
  banco.ventana->ajustes.compartido_puerto = mudo.puerto;
  panel->conectar(banco.ventana->ajustes);
  QVERIFY(hasta([&] { return panel->estado->text() == "Sin servidor — 0 resultados pendientes"; }, 8000));
  QCOMPARE(panel->luz->styleSheet(), QStringLiteral("color: %1;").arg(mesa_compartida_qt::COLOR_SIN_SERVIDOR));

  marcar_y_guardar(banco, combate::ROJO);
  QCOMPARE(panel->estado->text(), QStringLiteral("Sin servidor — 1 resultados pendientes"));
  // While the link waits out its time-outs against the silent socket, the interface thread keeps turning.
  QElapsedTimer reloj;
  qint64 peor = 0, antes = 0;
  reloj.start();
  while (reloj.elapsed() < 4000) {
    QTest::qWait(5);
    peor = std::max(peor, reloj.elapsed() - antes);
    antes = reloj.elapsed();
  }
  qInfo("peor pausa del hilo de la interfaz sin servidor: %lld ms", static_cast<long long>(peor));
  QVERIFY2(peor < 50, qPrintable(QString::number(peor)));
  QCOMPARE(panel->enlace()->vista().pendientes, std::size_t{1});

  // The server is back: the outbox is replayed and emptied, the result counted.
  banco.ventana->ajustes.compartido_puerto = conexion.puerto;
  panel->conectar(banco.ventana->ajustes);
  QVERIFY(
      hasta([&] { return panel->enlace()->vista().con_servidor && panel->enlace()->vista().pendientes == 0; }, 5000));
  const auto peleas = compartido::Tienda(prueba::otra_mesa(conexion, "")).peleas();
  QVERIFY(std::any_of(peleas.begin(), peleas.end(),
                      [&](const compartido::Pelea& p) { return p.numero == numero && p.ganador == "rojo"; }));
}

void PruebaMesaCompartida::la_mesa_de_resultados_devuelve_y_cuenta_lo_que_no_se_pudo_corregir() {
  const QTemporaryDir claves;
  const auto conexion = prueba::base_nueva("", claves.path().toStdString());
  compartido::Tienda(conexion).subir_torneo(cuatro());
  // Two other mats: one plays its semifinal, then both take the rest; the second goes silent on its fight.
  compartido::Tienda mesa_1(prueba::otra_mesa(conexion, "Mesa 1"));
  compartido::Tienda mesa_2(prueba::otra_mesa(conexion, "Mesa 2"));
  const auto primera = mesa_1.tomar();
  const auto segunda = mesa_2.tomar();
  QVERIFY(primera && segunda);
  QCOMPARE(mesa_1.enviar({primera->pelea.numero, primera->intento, "rojo"}), compartido::Respuesta::ACEPTADO);
  QCOMPARE(mesa_2.enviar({segunda->pelea.numero, segunda->intento, "azul"}), compartido::Respuesta::ACEPTADO);
  const auto final = mesa_1.tomar();
  QVERIFY(final);

  banco::Banco banco(ajustes_de(conexion));
  compartido::guardar_clave(conexion, "clave de prueba");
  banco.ventana->_abrir_mesa_de_resultados();
  auto* mesa = banco.ventana->findChild<MesaDeResultados*>(QStringLiteral("dialogoMesaDeResultados"));
  QVERIFY(
      hasta([&] { return celda(mesa->peleas, final->pelea.numero, mesa_de_resultados_qt::MESA) == "Mesa 1"; }, 5000));
  // The desk is no mat: it never shows up among them.
  QCOMPARE(mesa->mesas->rowCount(), 2);

  // The final has started: its semifinal's result cannot change, and the desk says why.
  mesa->peleas->selectRow(fila_de(mesa->peleas, primera->pelea.numero));
  mesa->corregir("azul");
  QVERIFY(hasta([&] { return mesa->estado->text().startsWith(QStringLiteral("No se corrigió la pelea")); }));
  QCOMPARE(celda(mesa->peleas, primera->pelea.numero, mesa_de_resultados_qt::GANADOR).toStdString(),
           primera->pelea.rojo->nombre);

  // Mat 1 still speaks, so the desk asks; once answered yes, the final is ready again and a late result from
  // Mat 1 no longer counts.
  mesa->peleas->selectRow(fila_de(mesa->peleas, final->pelea.numero));
  banco.operador.pulsara(QMessageBox::Yes);
  mesa->devolver();
  QCOMPARE(banco.operador.cajas.back().titulo, QStringLiteral("Devolver la pelea"));
  QVERIFY(hasta([&] { return celda(mesa->peleas, final->pelea.numero, mesa_de_resultados_qt::ESTADO) == "Lista"; }));
  QCOMPARE(mesa_1.enviar({final->pelea.numero, final->intento, "rojo"}), compartido::Respuesta::NO_ES_TUYO);
}

QTEST_MAIN(PruebaMesaCompartida)
#include "prueba_mesa_compartida_qt.moc"
