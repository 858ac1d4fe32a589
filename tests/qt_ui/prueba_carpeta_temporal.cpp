// The private folder for the generated sounds and arrow images: created for this user only, and refused when
// someone else could have put a file in it.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "qt_ui/carpeta_temporal.h"

#if defined(Q_OS_UNIX)
#include <sys/stat.h>
#include <unistd.h>
#endif

// Points TMPDIR at a fresh directory and checks what carpeta_temporal::privada() returns for it.
// init() runs before each test function and each data row, so tmp_ starts empty, and esperada()
// derives from it the path that should come back. The refusal rows first plant something at
// exactly that path and then expect an empty result.
class PruebaCarpetaTemporal : public QObject {
  Q_OBJECT

  QTemporaryDir base_;
  // Declared after base_ and so destroyed before it, since its directory lies inside the one base_
  // removes.
  std::unique_ptr<QTemporaryDir> tmp_;

  QString esperada() const {
#if defined(Q_OS_UNIX)
    // For effective user id 1000 this gives "velkaro-1000" inside tmp_.
    return tmp_->filePath(QStringLiteral("velkaro-%1").arg(::geteuid()));
#else
    return tmp_->path();
#endif
  }

 private slots:
  void init() {
    tmp_.reset();
    tmp_ = std::make_unique<QTemporaryDir>(base_.filePath(QStringLiteral("XXXXXX")));
    QVERIFY(tmp_->isValid());
    // Has to be set again for each test, because sin_carpeta_temporal_utilizable() leaves it
    // naming a plain file.
    qputenv("TMPDIR", QFile::encodeName(tmp_->path()));
  }

  void se_crea_solo_para_este_usuario() {
    const auto carpeta = carpeta_temporal::privada();
    QCOMPARE(carpeta, std::optional<QString>(esperada()));
    QVERIFY(QFileInfo(*carpeta).isDir());
#if defined(Q_OS_UNIX)
    struct stat datos {};
    QCOMPARE(::stat(QFile::encodeName(*carpeta).constData(), &datos), 0);
    // The mask drops the file type bits, leaving the permissions to compare: everything for the
    // owner, nothing for the rest.
    QCOMPARE(datos.st_mode & 0777, 0700u);
    QCOMPARE(carpeta_temporal::privada(), carpeta);  // found again as it is
#endif
  }

  void sin_carpeta_temporal_utilizable() {
    const QString tapon = tmp_->filePath(QStringLiteral("un_archivo"));
    QFile archivo(tapon);
    QVERIFY(archivo.open(QIODevice::WriteOnly));
    qputenv("TMPDIR", QFile::encodeName(tapon));
    QVERIFY(!carpeta_temporal::privada());
  }

#if defined(Q_OS_UNIX)
  void rechazos_data() {
    QTest::addColumn<QString>("como");
    QTest::newRow("abierta_a_otros") << "abierta";
    QTest::newRow("enlace_a_otra_carpeta") << "enlace";
    QTest::newRow("archivo_en_su_lugar") << "archivo";
    QTest::newRow("de_otro_usuario") << "ajena";
  }

  // A folder of that name that another user made, could write in, or pointed elsewhere is never used.
  void rechazos() {
    QFETCH(QString, como);
    const QByteArray ruta = QFile::encodeName(esperada());
    if (como == QLatin1String("abierta")) {
      QCOMPARE(::mkdir(ruta.constData(), 0700), 0);
      // mkdir() filters its mode through the umask, so chmod() is needed to be sure of 0777.
      QCOMPARE(::chmod(ruta.constData(), 0777), 0);
    } else if (como == QLatin1String("enlace")) {
      const QString destino = tmp_->filePath(QStringLiteral("otra"));
      // The target is private and our own, which leaves the link as the only reason to refuse.
      QCOMPARE(::mkdir(QFile::encodeName(destino).constData(), 0700), 0);
      QVERIFY(QFile::link(destino, esperada()));
    } else if (como == QLatin1String("archivo")) {
      QFile archivo(esperada());
      QVERIFY(archivo.open(QIODevice::WriteOnly));
    } else {
      // Skips this row alone; the other rows have already run.
      if (::geteuid() != 0) QSKIP("only the superuser can give a folder to another user");
      QCOMPARE(::mkdir(ruta.constData(), 0700), 0);
      QCOMPARE(::chown(ruta.constData(), 65534, 65534), 0);
    }
    QVERIFY(!carpeta_temporal::privada());
  }
#endif
};

QTEST_MAIN(PruebaCarpetaTemporal)
#include "prueba_carpeta_temporal.moc"
