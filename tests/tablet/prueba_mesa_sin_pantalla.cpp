// The table without a screen, driven as the browser tests and the benchmarks drive it: through
// its standard input and output, with the judges' requests over HTTP.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/json.h"
#include "tablet/servidor.h"
#include "tests/comun/archivos_de_prueba.h"
#include "tests/comun/cliente_http.h"

#ifndef _WIN32
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

namespace {

using namespace std::chrono_literals;

// The tool as a child process with its three standard streams on pipes.
class Proceso {
 public:
  // Builds the three pipes and forks. The child turns its ends into descriptors 0, 1 and 2 and
  // becomes the tool, while the parent keeps the opposite ends for `escribir`, `linea` and
  // `errores`. A failed `execv` ends the child with status 127, which `esperar` then reports like
  // any other exit status.
  explicit Proceso(const std::vector<std::string>& argumentos, const char* entorno = nullptr) {
    int entrada[2], salida[2], errores[2];
    if (::pipe(entrada) != 0 || ::pipe(salida) != 0 || ::pipe(errores) != 0) throw std::runtime_error("pipe");
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(entrada[0], 0);
      ::dup2(salida[1], 1);
      ::dup2(errores[1], 2);
      // The child drops all six originals once they are duplicated. If it kept `entrada[1]`, it
      // would hold the write end of its own standard input, and `cerrar_entrada` in the parent
      // could never give it an end of file.
      for (int fd : {entrada[0], entrada[1], salida[0], salida[1], errores[0], errores[1]}) ::close(fd);
      // `entorno` has the form NAME=value. It is set after the fork, so it reaches the tool
      // without changing the environment of the test program.
      if (entorno) ::putenv(const_cast<char*>(entorno));
      // `execv` wants the program itself as the first argument and a null pointer after the last.
      // The pointers into `argumentos` hold because the child has its own copy of the parent's
      // memory.
      std::vector<char*> argv = {const_cast<char*>(MESA_SIN_PANTALLA)};
      for (const auto& a : argumentos) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    ::close(entrada[0]);
    ::close(salida[1]);
    ::close(errores[1]);
    // The parent has closed its copies of the child's ends by now. Without that, a read of
    // `salida_` or `errores_` would not see the end of file when the tool exits.
    entrada_ = entrada[1];
    salida_ = salida[0];
    errores_ = errores[0];
  }
  // Ends the child even when a failed assertion left the test early. The signal goes out only
  // while the child has not been reaped: after a successful `waitpid` the system may give the same
  // number to another process. The second `waitpid` keeps a killed child from staying behind as a
  // zombie.
  ~Proceso() {
    cerrar_entrada();
    if (pid_ > 0 && !terminado_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    ::close(salida_);
    ::close(errores_);
  }
  // A copy would close the same descriptors and reap the same child a second time.
  Proceso(const Proceso&) = delete;
  Proceso& operator=(const Proceso&) = delete;

  // Sends one line and adds the newline itself. The pipe blocks, so a line larger than its buffer
  // waits here until the tool has read enough of it. A fatal assertion returns only from this
  // method, and the calling test goes on.
  void escribir(const std::string& linea) {
    const std::string texto = linea + "\n";
    ASSERT_EQ(::write(entrada_, texto.data(), texto.size()), static_cast<ssize_t>(texto.size()));
  }
  // May be called more than once: -1 marks the descriptor as closed, so the destructor does not
  // close it again after a test has done so.
  void cerrar_entrada() {
    if (entrada_ >= 0) ::close(entrada_);
    entrada_ = -1;
  }

  // One line of standard output, or absent when none came in time.
  std::optional<std::string> linea(std::chrono::milliseconds plazo = 5s) {
    // Looks for a whole line in what is already held before waiting for more, so two lines that
    // arrive in one read are handed out by two calls without touching the pipe again.
    for (;;) {
      const auto fin = pendiente_.find('\n');
      if (fin != std::string::npos) {
        std::string una = pendiente_.substr(0, fin);
        // Takes the newline away with the line. What follows it stays for the next call.
        pendiente_.erase(0, fin + 1);
        return una;
      }
      pollfd uno{salida_, POLLIN, 0};
      // The time limit is for each wait for more bytes, not for the line as a whole, so a long
      // answer arriving in pieces may take longer than `plazo` in total.
      if (::poll(&uno, 1, static_cast<int>(plazo.count())) <= 0) return std::nullopt;
      char trozo[4096];
      const ssize_t n = ::read(salida_, trozo, sizeof trozo);
      // Zero bytes means the tool has closed its output. An unfinished last line stays in
      // `pendiente_` and is not returned.
      if (n <= 0) return std::nullopt;
      pendiente_.append(trozo, static_cast<std::size_t>(n));
    }
  }

  // The answer to one command line, waited for up to `plazo`.
  Json orden(const std::string& linea_de_orden, std::chrono::milliseconds plazo = 5s) {
    // Commands and answers go in lockstep, one line for one line. A command sent with `escribir`
    // alone needs its own `linea`, or the next `orden` would take that older answer for its own.
    escribir(linea_de_orden);
    const auto respuesta = linea(plazo);
    // A timeout gives a JSON string instead of an object, so a test can tell it from an answer
    // with `is_object`, and a comparison with an expected object fails.
    if (!respuesta) return Json("sin respuesta");
    return Json::parse(*respuesta);
  }

  // The exit status, or -1 when it has not ended within `plazo`.
  int esperar(std::chrono::milliseconds plazo = 5s) {
    // Polls every 10 ms without blocking, against a clock that does not jump when the system time
    // is changed.
    for (auto hasta = std::chrono::steady_clock::now() + plazo; std::chrono::steady_clock::now() < hasta;) {
      int estado = 0;
      if (::waitpid(pid_, &estado, WNOHANG) == pid_) {
        // The child is reaped at this point and its process number is no longer ours, so the
        // destructor must not signal or wait for it again.
        terminado_ = true;
        // A child ended by a signal gives 128, which differs both from a clean 0 and from the -1
        // of a tool still running.
        return WIFEXITED(estado) ? WEXITSTATUS(estado) : 128;
      }
      std::this_thread::sleep_for(10ms);
    }
    return -1;
  }

  // Reads until the end of file, so it blocks for as long as the tool is alive. Call it after
  // `esperar` has seen the exit.
  std::string errores() {
    std::string todo;
    char trozo[4096];
    for (ssize_t n; (n = ::read(errores_, trozo, sizeof trozo)) > 0;) todo.append(trozo, static_cast<std::size_t>(n));
    return todo;
  }

 private:
  pid_t pid_ = -1;
  // The parent's ends of the three pipes: it writes to the first and reads from the other two.
  int entrada_ = -1, salida_ = -1, errores_ = -1;
  // True once `esperar` has collected the exit status.
  bool terminado_ = false;
  // Output read from the pipe but not yet handed out by `linea`.
  std::string pendiente_;
};

// The keys come in the order the object holds them, so comparing with a list checks the order of
// the fields in an answer as well as their presence.
std::vector<std::string> claves_de(const Json& objeto) {
  std::vector<std::string> claves;
  for (const auto& [clave, valor] : objeto.items()) claves.push_back(clave);
  return claves;
}

// Starts the tool and reads its first line.
int arrancado(Proceso& proceso) {
  const auto primera = proceso.linea();
  // Port 0 stands for a tool that printed nothing in time, which is what the tests' check for a
  // port above 0 catches.
  if (!primera) return 0;
  const Json puerto = Json::parse(*primera);
  // Rebuilds the whole line from the port that was read, so an extra key or different spacing
  // fails the test.
  EXPECT_EQ(*primera, "{\"puerto\": " + std::to_string(puerto.value("puerto", -1)) + "}");
  return puerto.value("puerto", 0);
}

// Registers a tablet the way a judge does. The table's `alta` gives a key, and the tablet trades
// the key for a token over HTTP. The token is what later requests carry to say which tablet they
// come from.
std::string registrar_tablet(Proceso& mesa, int puerto, const std::string& rincon, const std::string& nombre) {
  const Json alta = mesa.orden(Json{{"op", "alta"}, {"rincon", rincon}, {"nombre", nombre}}.dump());
  const auto r = cliente::pedir(puerto, "POST", "/vincular", "", Json{{"clave", alta["clave"]}}.dump());
  EXPECT_EQ(r.estado, 200) << r.cuerpo;
  return Json::parse(r.cuerpo).value("token", "");
}

TEST(MesaSinPantalla, UnCombateEnteroPorLaTuberiaYLaRed) {
  prueba::CarpetaTemporal carpeta;
  // With port 0 the system picks a free one, so tests can run side by side. The real number comes
  // from the tool's first line. The other options differ from each other (90, 2 and 4) so that a
  // mix-up between them would show in the state read below.
  Proceso mesa(
      {"--carpeta", carpeta.ruta().string(), "--puerto", "0", "--segundos", "90", "--asaltos", "2", "--faltas", "4"});
  const int puerto = arrancado(mesa);
  ASSERT_GT(puerto, 0);

  const Json estado = mesa.orden(R"({"op":"estado"})");
  EXPECT_EQ(claves_de(estado), (std::vector<std::string>{"ok", "estado"}));
  EXPECT_EQ(estado["estado"]["reloj"]["duracion"], 90);
  EXPECT_EQ(estado["estado"]["asaltos"], 2);
  EXPECT_EQ(estado["estado"]["faltas_para_amonestacion"], 4);

  // Bad lines are answered with an error and never end the tool.
  for (const char* mala :
       {"esto no es json", "[1, 2]", "", R"({"sin":"op"})", R"({"op":"volar"})", R"({"op":"poner_faltas"})",
        R"({"op":"poner_faltas","cuantas":"tres"})", R"({"op":"nombrar","rincon":"rojo"})"}) {
    // The empty line counts too: only a newline is sent, and an error line must come back. A bad
    // line without an answer would fail here, since `orden` would return its timeout string.
    const Json respuesta = mesa.orden(mala);
    EXPECT_EQ(claves_de(respuesta), (std::vector<std::string>{"error"})) << mala;
  }

  const Json alta = mesa.orden(R"({"op":"alta","rincon":"azul","nombre":"Ana"})");
  EXPECT_EQ(claves_de(alta), (std::vector<std::string>{"ok", "clave", "direccion"}));
  const std::string clave = alta["clave"];
  // The address ends with the real port and the key, as in ":40123/?c=" followed by the key, so
  // opening it is enough to offer the key for linking.
  EXPECT_TRUE(alta["direccion"].get<std::string>().ends_with(":" + std::to_string(puerto) + "/?c=" + clave));
  const auto vinculada = cliente::pedir(puerto, "POST", "/vincular", "", Json{{"clave", clave}}.dump());
  ASSERT_EQ(vinculada.estado, 200);
  const std::string token = Json::parse(vinculada.cuerpo)["token"];

  // A new tablet is announced once: the first question returns it and the second gets null.
  const Json recien = mesa.orden(R"({"op":"recien_vinculada"})");
  EXPECT_EQ(recien["tablet"]["nombre"], "Ana");
  EXPECT_EQ(recien["tablet"]["rincon"], "azul");
  EXPECT_FALSE(recien["tablet"].contains("token"));
  EXPECT_TRUE(mesa.orden(R"({"op":"recien_vinculada"})")["tablet"].is_null());
  const Json tablets = mesa.orden(R"({"op":"tablets"})");
  ASSERT_EQ(tablets["tablets"].size(), 1u);
  EXPECT_FALSE(tablets["tablets"][0].contains("token"));

  // The clock has not started, so the mark is refused. The same id is accepted after `arrancar`,
  // so a refused mark does not use up its id.
  EXPECT_EQ(cliente::pedir(puerto, "POST", "/golpe", token, R"({"zona":"cabeza","id":1})").estado, 409);
  EXPECT_EQ(mesa.orden(R"({"op":"arrancar"})")["estado"]["se_puede_marcar"], true);
  EXPECT_EQ(cliente::pedir(puerto, "POST", "/golpe", token, R"({"zona":"cabeza","id":1})").estado, 200);
  // The answer to any order of this kind carries the whole state. Here it shows both that renaming
  // the corner keeps its points and that Ana's one mark to the head gave blue 3.
  EXPECT_EQ(
      mesa.orden(
          R"({"op":"nombrar","rincon":"azul","nombre":"Luz","club":"Sur"})")["estado"]["marcador"]["azul"]["puntos"],
      3);

  // Sent and read by hand instead of through `orden`, because the token is searched for in the raw
  // line, before parsing.
  mesa.escribir(R"({"op":"golpes"})");
  const std::string golpes = mesa.linea().value_or("");
  EXPECT_EQ(golpes.find(token), std::string::npos) << "a device token left the program";
  EXPECT_EQ(Json::parse(golpes)["golpes"][0]["juez"], "Ana");

  const Json guardado = mesa.orden(R"({"op":"guardar"})");
  const std::filesystem::path ruta = guardado.value("ruta", "");
  EXPECT_EQ(ruta.parent_path(), carpeta / "combates");
  const std::string archivo = prueba::bytes_de(ruta);
  // The saved bout names the judge who gave the mark, but must not hold the token of the judge's
  // tablet.
  EXPECT_NE(archivo.find("\"juez\": \"Ana\""), std::string::npos);
  EXPECT_EQ(archivo.find(token), std::string::npos);

  // Undoing returns the mark taken back, and null when none is left. Annulling by number still
  // finds mark 1 after it was undone, while the unknown number 9 gives null and not an error.
  EXPECT_EQ(mesa.orden(R"({"op":"deshacer"})")["golpe"]["id"], 1);
  EXPECT_TRUE(mesa.orden(R"({"op":"deshacer"})")["golpe"].is_null());
  EXPECT_EQ(mesa.orden(R"({"op":"anular","id":1})")["golpe"]["id"], 1);
  EXPECT_TRUE(mesa.orden(R"({"op":"anular","id":9})")["golpe"].is_null());

  struct stat datos {};
  ASSERT_EQ(::stat((carpeta / "tablets.json").c_str(), &datos), 0);
  // Masks off the file type and keeps the permission bits: only the owner may read or write the
  // registry.
  EXPECT_EQ(datos.st_mode & 0777, 0600u);

  // `salir` is answered first and the process ends afterwards, so the answer and the exit status
  // are checked one after the other.
  EXPECT_EQ(mesa.orden(R"({"op":"salir"})"), Json({{"ok", true}}));
  EXPECT_EQ(mesa.esperar(), 0);
}

TEST(MesaSinPantalla, TabletsPorSuPosicionZonasYServicio) {
  prueba::CarpetaTemporal carpeta;
  // The port and Ana's token outlive the first process, because the second one is started on that
  // port and must still accept that token.
  int puerto = 0;
  std::string de_ana;
  {
    // The inner block ends this process before the next one starts, which needs both the port and
    // the folder.
    Proceso mesa({"--carpeta", carpeta.ruta().string(), "--puerto", "0"});
    puerto = arrancado(mesa);
    de_ana = registrar_tablet(mesa, puerto, "rojo", "Ana");
    registrar_tablet(mesa, puerto, "azul", "Beto");
    // Tablets are addressed by their place in the list, in the order they were registered: Ana is
    // 0 and Beto is 1. Moving Ana to blue sends Beto to red, so the two corners stay covered.
    const Json movida = mesa.orden(R"({"op":"asignar","indice":0,"rincon":"azul"})");
    EXPECT_EQ(movida["tablet"]["nombre"], "Ana");
    EXPECT_EQ(mesa.orden(R"({"op":"tablets"})")["tablets"][1]["rincon"], "rojo") << "the two swapped";
    // With two tablets there is no place 7. That is answered with null or false, not with an
    // error.
    EXPECT_TRUE(mesa.orden(R"({"op":"asignar","indice":7,"rincon":"azul"})")["tablet"].is_null());
    EXPECT_EQ(mesa.orden(R"({"op":"olvidar","indice":7})")["quitada"], false);
    // Removes Beto, so Ana, now in blue, is the only tablet the second process should find.
    EXPECT_EQ(mesa.orden(R"({"op":"olvidar","indice":1})")["quitada"], true);
    EXPECT_EQ(mesa.orden(R"({"op":"tablets"})")["tablets"].size(), 1u);

    // A zone's new value is in force at once, a change of the table; saving it is none.
    const long long antes = mesa.orden(R"({"op":"estado"})")["estado"]["cambios"];
    EXPECT_EQ(mesa.orden(R"({"op":"zona","clave":"cabeza","puntos":5})")["zona"],
              Json({{"clave", "cabeza"}, {"puntos", 5}, {"legal", true}}));
    EXPECT_TRUE(mesa.orden(R"({"op":"zona","clave":"no_hay"})")["zona"].is_null());
    // Only the new value adds to the counter. Asking for a zone that does not exist adds nothing.
    EXPECT_EQ(mesa.orden(R"({"op":"estado"})")["estado"]["cambios"], antes + 1);
    EXPECT_EQ(mesa.orden(R"({"op":"guardar_zonas"})")["ruta"], (carpeta / "zonas.json").string());
    EXPECT_EQ(mesa.orden(R"({"op":"estado"})")["estado"]["cambios"], antes + 1);
    // Compares the bytes of the whole file: only the changed zone is in it, and there is no
    // newline at the end.
    EXPECT_EQ(prueba::bytes_de(carpeta / "zonas.json"),
              "{\n  \"zonas\": {\n    \"cabeza\": {\n      \"puntos\": 5,\n      \"legal\": true\n    }\n  }\n}");

    // `apagar` closes only the network side. Orders over standard input are still answered, and
    // `encender` comes back on the same port, so tablets need no new address.
    EXPECT_EQ(mesa.orden(R"({"op":"apagar"})"), Json({{"ok", true}}));
    EXPECT_THROW(cliente::Conexion{puerto}, boost::system::system_error);
    EXPECT_EQ(mesa.orden(R"({"op":"encender"})")["puerto"], puerto);
    EXPECT_EQ(cliente::pedir(puerto, "GET", "/quien").estado, 200);

    mesa.cerrar_entrada();  // the end of standard input acts as salir
    EXPECT_EQ(mesa.esperar(), 0);
  }
  // The next start reads what was left in the folder.
  Proceso otra({"--carpeta", carpeta.ruta().string(), "--puerto", std::to_string(puerto)});
  // This time a fixed port is asked for, and the first line must repeat it.
  EXPECT_EQ(arrancado(otra), puerto);
  // Without `puntos` the order `zona` only reads. The 5 comes from the zone file the first process
  // saved.
  EXPECT_EQ(otra.orden(R"({"op":"zona","clave":"cabeza"})")["zona"]["puntos"], 5);
  const Json quedan = otra.orden(R"({"op":"tablets"})")["tablets"];
  ASSERT_EQ(quedan.size(), 1u);
  EXPECT_EQ(quedan[0]["nombre"], "Ana");
  EXPECT_EQ(quedan[0]["rincon"], "azul");
  // What the tablet was last heard goes after what the registry keeps, and only counts this run.
  EXPECT_EQ(claves_de(quedan[0]), (std::vector<std::string>{"nombre", "rincon", "vinculada", "ultima", "visto_hace"}));
  // The time since the tablet was heard is null until it makes a request to this process.
  EXPECT_TRUE(quedan[0]["visto_hace"].is_null());
  // The token was given out by the first process, so a 200 shows that linking survives a restart.
  // The same request is what counts as hearing the tablet.
  ASSERT_EQ(cliente::pedir(puerto, "GET", "/estado", de_ana).estado, 200);
  const Json visto = otra.orden(R"({"op":"tablets"})")["tablets"][0]["visto_hace"];
  ASSERT_TRUE(visto.is_number()) << visto;
  EXPECT_GE(visto.get<double>(), 0.0);
  EXPECT_LT(visto.get<double>(), 30.0);
  // A value with one decimal equals its own rounding: 1.2 becomes 12 and then 1.2 again, while
  // 1.23 becomes 12.3, then 12, then 1.2, and would fail.
  EXPECT_DOUBLE_EQ(visto.get<double>(), std::round(visto.get<double>() * 10.0) / 10.0) << "one decimal";
}

// A name pasted by mistake with megabytes, for a competitor and a club: every answer of the table would carry it.
TEST(MesaSinPantalla, UnNombreDeCincoMegasNoViajaEnCadaRespuesta) {
  prueba::CarpetaTemporal carpeta;
  Proceso mesa({"--carpeta", carpeta.ruta().string(), "--puerto", "0"});
  const int puerto = arrancado(mesa);
  const std::string token = registrar_tablet(mesa, puerto, "rojo", "Ana");
  const std::string enorme(5'000'000, 'n');
  const Json nombrado =
      // Reading ten megabytes of a line takes its time under the sanitizers.
      mesa.orden(Json{{"op", "nombrar"}, {"rincon", "rojo"}, {"nombre", "Ana " + enorme}, {"club", enorme}}.dump(),
                 60s);
  // Stops here on a timeout, when the answer is a string and looking up its fields would throw.
  ASSERT_TRUE(nombrado.is_object()) << nombrado;
  const Json& rojo = nombrado["estado"]["marcador"]["rojo"];
  // Names are cut to 80 characters: "Ana " takes 4 and leaves room for 76 of the 5,000,000
  // letters. The club has no prefix and keeps 80.
  EXPECT_EQ(rojo["nombre"], "Ana " + std::string(76, 'n'));
  EXPECT_EQ(rojo["club"], std::string(80, 'n'));
  // Both views that repeat the names are checked: the state for a linked tablet, and the public
  // one, asked for without a token.
  for (const auto& [ruta, con_token] : {std::pair{"/estado", true}, std::pair{"/publico", false}}) {
    const auto r = cliente::pedir(puerto, "GET", ruta, con_token ? token : "");
    EXPECT_EQ(r.estado, 200) << ruta;
    EXPECT_LT(r.cuerpo.size(), 2000u) << ruta;
  }
}

// The program ends while judges' requests are being served. Under the sanitizers, a request that
// touched the zone table (or anything else) after the end of main would be a report on standard error.
TEST(MesaSinPantalla, TerminaLimpioConPeticionesEnCurso) {
  prueba::CarpetaTemporal carpeta;
  Proceso mesa({"--carpeta", carpeta.ruta().string(), "--puerto", "0"});
  const int puerto = arrancado(mesa);
  ASSERT_GT(puerto, 0);
  const std::string token = registrar_tablet(mesa, puerto, "rojo", "Ana");
  mesa.orden(R"({"op":"arrancar"})");

  // Twelve threads add to it while the test reads it, so it has to be atomic.
  std::atomic<int> contestadas{0};
  std::vector<std::thread> tablets;
  // From here until the threads are joined the test must not return early, which is why the checks
  // in between are `EXPECT` and not `ASSERT`: destroying a thread that was not joined ends the
  // whole program. The threads also use the test's variables by reference and only `i` by value.
  for (int i = 0; i < 12; ++i)
    tablets.emplace_back([&, i] {
      // Each kind of request reads the zone table: the value of a mark, the drawing, the page, the seal.
      const auto hasta = std::chrono::steady_clock::now() + 20s;
      // The 20 seconds are a way out in case the tool never stops listening. Normally a refused
      // connection ends the thread first.
      for (int n = 0; std::chrono::steady_clock::now() < hasta; ++n) {
        try {
          // The thread and its turn make each id unique: thread 3 on its turn 8 sends "3-8", so no
          // mark is taken for a repeat of another thread's.
          const Json golpe = {{"zona", n % 2 ? "cabeza" : "salir"},
                              {"id", std::to_string(i) + "-" + std::to_string(n)}};
          // Takes the four kinds of request in turn: n = 4 sends a mark, 5 asks for the zones, 6
          // for the page without a token, and 7 for the state.
          const int estado = n % 4 == 0   ? cliente::pedir(puerto, "POST", "/golpe", token, golpe.dump()).estado
                             : n % 4 == 1 ? cliente::pedir(puerto, "GET", "/zonas", token).estado
                             : n % 4 == 2 ? cliente::pedir(puerto, "GET", "/").estado
                                          : cliente::pedir(puerto, "GET", "/estado", token).estado;
          // Only successful answers count, so the 300 awaited below are requests that were really
          // served.
          if (estado == 200) ++contestadas;
        } catch (const boost::system::system_error&) {
          return;  // nobody listens any more
        }
      }
    });
  // Waits up to 10 seconds (1000 times 10 ms) for the load to build up. The threads go on for up
  // to 20, so they are still sending when `salir` arrives.
  for (int espera = 0; contestadas < 300 && espera < 1000; ++espera) std::this_thread::sleep_for(10ms);
  EXPECT_GE(contestadas, 300);
  // The answer is left unread, as only the exit status and the error stream matter here.
  mesa.escribir(R"({"op":"salir"})");
  const int salida = mesa.esperar(10s);
  // Joins before the last checks, so no thread is left over if one of them fails.
  for (auto& tablet : tablets) tablet.join();
  EXPECT_EQ(salida, 0);
  EXPECT_EQ(mesa.errores(), "");
}

TEST(MesaSinPantalla, CadaEscrituraCreaLaCarpetaQueAunNoExiste) {
  // Each write comes first in a folder that does not exist yet, as in a fresh --carpeta.
  struct Escritura {
    const char* orden;
    // Relative to the folder of the table. The bout goes into a subfolder with a name of its own,
    // so only that subfolder is looked for.
    std::filesystem::path archivo;
  };
  for (const Escritura& escritura :
       {Escritura{R"({"op":"guardar_zonas"})", "zonas.json"}, Escritura{R"({"op":"guardar"})", "combates"}}) {
    prueba::CarpetaTemporal carpeta;
    // Two levels are missing, so creating only the last one would not be enough.
    const std::filesystem::path nueva = carpeta / "mesa" / "nueva";
    Proceso mesa({"--carpeta", nueva.string(), "--puerto", "0"});
    ASSERT_GT(arrancado(mesa), 0);
    const Json respuesta = mesa.orden(escritura.orden);
    EXPECT_EQ(respuesta.value("ok", false), true) << escritura.orden << " " << respuesta;
    EXPECT_TRUE(std::filesystem::exists(nueva / escritura.archivo)) << escritura.orden;
  }
}

// The snapshot of the first `estado` answer that meets `se_cumple`, polling for at most ten seconds.
Json esperar_estado(Proceso& mesa, const std::function<bool(const Json&)>& se_cumple) {
  // When time runs out, the last snapshot is returned even though the condition does not hold, and
  // the caller's own checks then report the failure.
  const auto hasta = std::chrono::steady_clock::now() + 10s;
  Json estado = mesa.orden(R"({"op":"estado"})")["estado"];
  while (!se_cumple(estado) && std::chrono::steady_clock::now() < hasta) {
    std::this_thread::sleep_for(20ms);
    estado = mesa.orden(R"({"op":"estado"})")["estado"];
  }
  return estado;
}

// Runs the round clock out and hands it to the order that stops it.
Json acabar_el_asalto(Proceso& mesa, const char* orden) {
  // The clock has to run before it can be run out. Taking off 1000 seconds leaves it at 0, since
  // corrections stop there, and `orden` then finds a finished round: it starts the rest, or
  // nothing after the last round.
  mesa.orden(R"({"op":"arrancar"})");
  mesa.orden(R"({"op":"corregir_reloj","segundos":-1000})");
  return mesa.orden(orden)["estado"];
}

TEST(MesaSinPantalla, TresAsaltosConSusDescansosYDosTiemposMedicosDelMismoRincon) {
  prueba::CarpetaTemporal carpeta;
  // The pauses are short (1 second of rest, 2 of medical time) so that the test can watch them run
  // out in real time.
  Proceso mesa({"--carpeta", carpeta.ruta().string(), "--puerto", "0", "--segundos", "30", "--asaltos", "3",
                "--descanso", "1", "--medico", "2"});
  const int puerto = arrancado(mesa);
  ASSERT_GT(puerto, 0);
  const std::string token = registrar_tablet(mesa, puerto, "rojo", "Ana");
  // Sends a mark without an id or a round, and returns the status with the parsed body.
  const auto marcar = [&] {
    const auto r = cliente::pedir(puerto, "POST", "/golpe", token, R"({"zona":"pecho"})");
    return std::pair{r.estado, Json::parse(r.cuerpo)};
  };
  // During a pause a mark meets the refusal of a stopped clock, in words that name the pause.
  const auto rechazado = [&](const char* cuando) {
    // Returns the pause found in the refusal, so each caller can check its type or whether it ran
    // out. The expected words depend on that same type.
    const auto [codigo, cuerpo] = marcar();
    EXPECT_EQ(codigo, 409) << cuando;
    EXPECT_EQ(claves_de(cuerpo), (std::vector<std::string>{"error", "sin_empezar", "estado"})) << cuando;
    EXPECT_EQ(cuerpo["error"],
              cuerpo["estado"]["pausa"]["tipo"] == "descanso" ? "Descanso: no se marca" : "Tiempo médico: no se marca")
        << cuando;
    EXPECT_EQ(cuerpo["sin_empezar"], true) << cuando;
    return cuerpo["estado"]["pausa"];
  };

  // Corrections, stopped and running, within 0 and the round's length.
  Json estado = mesa.orden(R"({"op":"corregir_reloj","segundos":-5})")["estado"];
  // The clock stands at 30, so 5 seconds less leaves 25. The next correction would give 25 + 100 =
  // 125 and is held at the round's 30.
  EXPECT_EQ(estado["reloj"]["queda"], 25.0);
  EXPECT_EQ(estado["reloj"]["corriendo"], false);
  EXPECT_EQ(mesa.orden(R"({"op":"corregir_reloj","segundos":100})")["estado"]["reloj"]["queda"], 30.0);
  mesa.orden(R"({"op":"arrancar"})");
  EXPECT_EQ(marcar().first, 200);
  estado = mesa.orden(R"({"op":"corregir_reloj","segundos":-10.5})")["estado"];
  EXPECT_EQ(estado["reloj"]["corriendo"], true);
  EXPECT_GT(estado["reloj"]["queda"].get<double>(), 15.0);
  // The running clock had at most 30 when 10.5 were taken off, so at most 19.5 can be left. The
  // lower bound of 15 allows 4.5 seconds for a slow machine.
  EXPECT_LE(estado["reloj"]["queda"].get<double>(), 19.5);

  for (const char* mala : {R"({"op":"corregir_reloj"})", R"({"op":"corregir_reloj","segundos":"dos"})",
                           R"({"op":"tiempo_medico"})", R"({"op":"tiempo_medico","rincon":"verde"})",
                           R"({"op":"tiempo_medico","rincon":1})", R"({"op":"terminar_pausa","segundos":"x"})"}) {
    EXPECT_EQ(claves_de(mesa.orden(mala)), (std::vector<std::string>{"error"})) << mala;
  }

  // Red's first medical time stops the clock and ends early; the second goes on from the remainder.
  estado = mesa.orden(R"({"op":"tiempo_medico","rincon":"rojo"})")["estado"];
  EXPECT_EQ(estado["reloj"]["corriendo"], false);
  EXPECT_EQ(estado["se_puede_marcar"], false);
  EXPECT_EQ(estado["pausa"]["tipo"], "medico");
  EXPECT_EQ(estado["pausa"]["rincon"], "rojo");
  EXPECT_EQ(estado["pausa"]["agotado"], false);
  // Kept to compare exactly after the pause: a stopped clock must not lose even a fraction.
  const double parado_en = estado["reloj"]["queda"];
  EXPECT_EQ(rechazado("medical time")["tipo"], "medico");
  EXPECT_EQ(claves_de(mesa.orden(R"({"op":"arrancar"})")), (std::vector<std::string>{"error"}))
      << "no start during a pause";
  estado = mesa.orden(R"({"op":"terminar_pausa"})")["estado"];
  EXPECT_TRUE(estado["pausa"].is_null());
  EXPECT_EQ(estado["reloj"]["queda"], parado_en);
  EXPECT_EQ(estado["reloj"]["corriendo"], false);

  estado = mesa.orden(R"({"op":"tiempo_medico","rincon":"rojo"})")["estado"];
  // The 2 seconds belong to the corner for the whole bout, not to each pause, so what the first
  // pause used is already gone.
  EXPECT_LE(estado["pausa"]["queda"].get<double>(), 2.0) << "continues from what red has left";
  // A medical time that runs out stays in place until the table ends it, so `pausa` is still an
  // object on every poll. A rest disappears by itself and has to be awaited through the round
  // number instead.
  estado = esperar_estado(mesa, [](const Json& e) { return e["pausa"].value("agotado", false); });
  EXPECT_EQ(estado["pausa"]["texto"], "0");
  const auto por_la_red = cliente::pedir(puerto, "GET", "/estado", token);
  EXPECT_EQ(Json::parse(por_la_red.cuerpo)["pausa"]["agotado"], true) << "the tablets see it too";
  EXPECT_EQ(rechazado("medical time run out")["agotado"], true);
  EXPECT_EQ(mesa.orden(R"({"op":"estado"})")["estado"]["pausa"]["agotado"], true) << "it waits for the table";
  mesa.orden(R"({"op":"terminar_pausa"})");

  // Round 1 ends with a stop: the rest runs out by itself and arms round 2.
  estado = acabar_el_asalto(mesa, R"({"op":"parar"})");
  // The answer to the order that stops the round already carries the rest, still whole at 1.0
  // seconds and belonging to no corner.
  EXPECT_EQ(estado["pausa"],
            Json::parse(R"({"tipo":"descanso","rincon":null,"queda":1.0,"texto":"1","agotado":false})"));
  EXPECT_EQ(rechazado("rest")["tipo"], "descanso");
  // No order is sent to end this rest. The polling only reads the state until the tool has moved
  // to round 2, with a full clock that is not running.
  estado = esperar_estado(mesa, [](const Json& e) { return e["asalto"] == 2; });
  EXPECT_TRUE(estado["pausa"].is_null());
  EXPECT_EQ(estado["reloj"]["queda"], 30.0);
  EXPECT_EQ(estado["reloj"]["corriendo"], false);

  // Round 2 ends with a toggle and its rest is ended by hand; round 3, the last, has none.
  EXPECT_EQ(acabar_el_asalto(mesa, R"({"op":"alternar"})")["pausa"]["tipo"], "descanso");
  // Ending a rest by hand also moves on to the next round, just as letting it run out does.
  estado = mesa.orden(R"({"op":"terminar_pausa"})")["estado"];
  EXPECT_EQ(estado["asalto"], 3);
  EXPECT_TRUE(estado["pausa"].is_null());
  EXPECT_TRUE(acabar_el_asalto(mesa, R"({"op":"parar"})")["pausa"].is_null());

  const std::filesystem::path ruta = mesa.orden(R"({"op":"guardar"})").value("ruta", "");
  const Json archivo = Json::parse(prueba::bytes_de(ruta));
  // The last key is checked because new fields must not come after the rules.
  EXPECT_EQ(claves_de(archivo).back(), "reglas");
  // The rules the table ran the bout by: its options and its zone file.
  EXPECT_EQ(archivo["reglas"]["asaltos"], archivo["asaltos"]);
  const Json& pausas = archivo["pausas"];
  // Two medical times and two rests, in the order they happened. The third round adds none.
  ASSERT_EQ(pausas.size(), 4u) << pausas;
  for (const Json& p : pausas)
    EXPECT_EQ(claves_de(p), (std::vector<std::string>{"tipo", "rincon", "asalto", "segundos", "agotado"}));
  EXPECT_EQ(pausas[0]["tipo"], "medico");
  EXPECT_EQ(pausas[1]["rincon"], "rojo");
  // How the time splits depends on the speed of the machine, say 0.3 and 1.7, so only the sum is
  // fixed. The margin covers small differences in the two recorded values.
  EXPECT_NEAR(pausas[0]["segundos"].get<double>() + pausas[1]["segundos"].get<double>(), 2.0, 0.015)
      << "the two together used red's whole medical time";
  EXPECT_EQ(pausas[2], Json::parse(R"({"tipo":"descanso","rincon":null,"asalto":1,"segundos":1.0,"agotado":true})"));
  EXPECT_EQ(pausas[1]["agotado"], true) << "red's second medical time ran out";
  EXPECT_EQ(pausas[3]["asalto"], 2);
  // The rest after round 2 was ended by hand before its second was over, unlike the one after
  // round 1, which is recorded as a full 1.0.
  EXPECT_LT(pausas[3]["segundos"].get<double>(), 1.0);
}

// Late marks reach the tool over the network and are decided through its orders, as the window decides them.
TEST(MesaSinPantalla, GolpesQueLleganTardeSeCuentanOSeDescartanPorOrden) {
  prueba::CarpetaTemporal carpeta;
  // A rest of 60 seconds does not end by itself during the test, so the moment round 2 begins is
  // decided by `terminar_pausa` below.
  Proceso mesa({"--carpeta", carpeta.ruta().string(), "--puerto", "0", "--segundos", "30", "--asaltos", "2",
                "--descanso", "60"});
  const int puerto = arrancado(mesa);
  ASSERT_GT(puerto, 0);
  const std::string token = registrar_tablet(mesa, puerto, "rojo", "Ana");
  // Kept from the start so that marks can still name this bout after `reiniciar` has begun
  // another.
  const std::string primer_combate = mesa.orden(R"({"op":"estado"})")["estado"]["combate"];
  // The mark says which bout and round it was tapped in. The table compares that with where it
  // stands now to tell a late mark from one on time.
  const auto marcar = [&](const char* id, const std::string& combate, int asalto, const char* zona) {
    const Json golpe = {{"id", id}, {"zona", zona}, {"combate", combate}, {"asalto", asalto}};
    const auto r = cliente::pedir(puerto, "POST", "/golpe", token, golpe.dump());
    return std::pair{r.estado, Json::parse(r.cuerpo)};
  };
  // Reads the raw line to search it for the token before parsing. Without an answer the list comes
  // out as null, whose size of 0 fails the checks that follow.
  const auto tardios = [&] {
    mesa.escribir(R"({"op":"tardios"})");
    const std::string linea = mesa.linea().value_or("{}");
    EXPECT_EQ(linea.find(token), std::string::npos) << "a device token left the program";
    return Json::parse(linea)["tardios"];
  };

  mesa.orden(R"({"op":"arrancar"})");
  EXPECT_EQ(marcar("a-1", primer_combate, 1, "pecho").first, 200);
  // Tapped in round 1 and delivered in the rest, then again, then once more in round 2.
  EXPECT_EQ(acabar_el_asalto(mesa, R"({"op":"parar"})")["pausa"]["tipo"], "descanso");
  // The second delivery repeats the id, as a tablet does when it sends again. It gets the same
  // answer as the first.
  for (int vez = 0; vez < 2; ++vez) {
    const auto [codigo, cuerpo] = marcar("a-2", primer_combate, 1, "cabeza");
    EXPECT_EQ(codigo, 410) << vez;
    EXPECT_EQ(cuerpo["tarde"], true) << vez;
  }
  EXPECT_EQ(mesa.orden(R"({"op":"terminar_pausa"})")["estado"]["asalto"], 2);
  EXPECT_EQ(marcar("a-3", primer_combate, 1, "pecho").first, 410);

  Json lista = tardios();
  // Three deliveries make two entries: "a-2", sent twice, and "a-3", which arrived in round 2.
  ASSERT_EQ(lista.size(), 2u) << "a mark sent again is listed once";
  EXPECT_EQ(claves_de(lista[0]), (std::vector<std::string>{"juez", "rincon", "zona", "nombre_de_zona", "asalto",
                                                           "cuando", "de_otro_combate", "estado"}));
  EXPECT_EQ(lista[0]["juez"], "Ana");
  EXPECT_EQ(lista[0]["rincon"], "rojo");
  EXPECT_EQ(lista[0]["zona"], "cabeza");
  EXPECT_EQ(lista[0]["asalto"], 1);
  EXPECT_EQ(lista[0]["de_otro_combate"], false);
  EXPECT_EQ(lista[0]["estado"], "pendiente");
  // Seconds since 1970: 1.0e9 falls in 2001, so a time counted from the start of the program or of
  // the bout would fail.
  EXPECT_GT(lista[0]["cuando"].get<double>(), 1.0e9) << "the time it reached the table";
  EXPECT_EQ(lista[1]["zona"], "pecho");

  // Late marks are decided by their place in the list. A decided mark keeps its place, so 1 still
  // means "a-3" in the next order.
  const Json contado = mesa.orden(R"({"op":"contar_tardio","indice":0})");
  EXPECT_EQ(contado["tardios"][0]["estado"], "contado") << contado;
  const Json golpes = mesa.orden(R"({"op":"golpes"})")["golpes"];
  ASSERT_EQ(golpes.size(), 2u);
  EXPECT_EQ(golpes[1]["zona"], "cabeza");
  EXPECT_EQ(golpes[1]["asalto"], 1) << "counted in the round it was tapped in, not in round 2";
  EXPECT_EQ(golpes[1]["tarde"], true);
  // The field appears only on marks that came late, and the one on time has none.
  EXPECT_FALSE(golpes[0].contains("tarde"));
  EXPECT_EQ(mesa.orden(R"({"op":"descartar_tardio","indice":1})")["tardios"][1]["estado"], "descartado");

  // Each refusal is the window's, word for word, and changes nothing.
  struct Rehusada {
    const char* orden;
    const char* error;
  };
  // At this point 0 is counted and 1 is dropped, and neither decision can be repeated or reversed.
  // Places 2 and -1 lie just outside the list, while a missing number and the text "0" are errors
  // in the argument itself.
  for (const Rehusada& caso : {
           Rehusada{R"({"op":"contar_tardio","indice":0})", "Ese golpe ya se contó."},
           Rehusada{R"({"op":"descartar_tardio","indice":0})", "Ese golpe ya se contó."},
           Rehusada{R"({"op":"contar_tardio","indice":1})", "Ese golpe ya se descartó."},
           Rehusada{R"({"op":"descartar_tardio","indice":1})", "Ese golpe ya se descartó."},
           Rehusada{R"({"op":"contar_tardio","indice":2})", "No hay ningún golpe tardío con ese número."},
           Rehusada{R"({"op":"descartar_tardio","indice":-1})", "No hay ningún golpe tardío con ese número."},
           Rehusada{R"({"op":"contar_tardio"})", "falta el argumento o no vale: indice"},
           Rehusada{R"({"op":"descartar_tardio","indice":"0"})", "falta el argumento o no vale: indice"},
       }) {
    EXPECT_EQ(mesa.orden(caso.orden), Json({{"error", caso.error}})) << caso.orden;
  }
  // The refused attempts to count have not added a mark.
  EXPECT_EQ(mesa.orden(R"({"op":"golpes"})")["golpes"].size(), 2u);

  // The saved bout keeps the late marks with the decision taken on each, and a counted one appears
  // among the marks too.
  const Json archivo = Json::parse(prueba::bytes_de(mesa.orden(R"({"op":"guardar"})").value("ruta", "")));
  ASSERT_EQ(archivo["tardios"].size(), 2u);
  EXPECT_EQ(archivo["tardios"][0]["estado"], "contado");
  EXPECT_EQ(archivo["tardios"][0]["juez"], "Ana");
  EXPECT_EQ(archivo["tardios"][1]["estado"], "descartado");
  EXPECT_EQ(archivo["golpes"][1]["tarde"], true);

  // A mark of the bout before: listed as such, never counted, but it can be dropped.
  mesa.orden(R"({"op":"reiniciar"})");
  EXPECT_TRUE(tardios().empty()) << "a new bout starts with no late marks";
  // The new bout is also in round 1, so the number of the round alone would not give this mark
  // away. It is late because it names the earlier bout.
  EXPECT_EQ(marcar("a-4", primer_combate, 1, "cabeza").first, 410);
  lista = tardios();
  ASSERT_EQ(lista.size(), 1u);
  EXPECT_EQ(lista[0]["de_otro_combate"], true);
  EXPECT_EQ(mesa.orden(R"({"op":"contar_tardio","indice":0})"),
            Json({{"error", "Ese golpe es de un combate anterior: no se puede contar."}}));
  EXPECT_TRUE(mesa.orden(R"({"op":"golpes"})")["golpes"].empty());
  EXPECT_EQ(mesa.orden(R"({"op":"descartar_tardio","indice":0})")["tardios"][0]["estado"], "descartado");
}

// An order the table refuses, in the state that the orders before it leave, is answered with an error and
// changes nothing; the same order where the table takes it is answered "ok".
struct OrdenEnSuCaso {
  // Becomes the end of the test's name, so it must be unique and made only of letters, digits and
  // underscores.
  const char* nombre;
  // Orders that bring a fresh table to the state under test. They run in this order, and each must
  // succeed.
  std::vector<const char*> antes;
  const char* orden;
  // True when the table must refuse `orden` in that state.
  bool negada;
};

class OrdenNegada : public ::testing::TestWithParam<OrdenEnSuCaso> {};

TEST_P(OrdenNegada, EsUnErrorYNoCambiaNada) {
  prueba::CarpetaTemporal carpeta;
  Proceso mesa({"--carpeta", carpeta.ruta().string(), "--puerto", "0", "--segundos", "30", "--asaltos", "3",
                "--descanso", "60", "--medico", "60"});
  ASSERT_GT(arrancado(mesa), 0);
  // If a preparing order failed, the table would be in another state and the refusal would prove
  // nothing, so the test stops.
  for (const char* orden : GetParam().antes) ASSERT_TRUE(mesa.orden(orden).value("ok", false)) << orden;
  const Json antes = mesa.orden(R"({"op":"estado"})")["estado"];
  const Json respuesta = mesa.orden(GetParam().orden);
  if (GetParam().negada) {
    EXPECT_EQ(claves_de(respuesta), (std::vector<std::string>{"error"})) << respuesta;
    const Json despues = mesa.orden(R"({"op":"estado"})")["estado"];
    // The counter of changes must stand still, so tablets that watch it see nothing new. The
    // settings are compared as well, in case one had changed without being counted.
    EXPECT_EQ(despues["cambios"], antes["cambios"]);
    EXPECT_EQ(despues["reloj"]["duracion"], antes["reloj"]["duracion"]);
    EXPECT_EQ(despues["asaltos"], antes["asaltos"]);
    EXPECT_EQ(despues["faltas_para_amonestacion"], antes["faltas_para_amonestacion"]);
  } else {
    EXPECT_EQ(respuesta.value("ok", false), true) << respuesta;
  }
}

const char* const MEDICO_ROJO = R"({"op":"tiempo_medico","rincon":"rojo"})";
const char* const ARRANCAR = R"({"op":"arrancar"})";
// Far more than the 30-second round used here, so it leaves the clock at 0. Between `ARRANCAR` and
// `PARAR` it takes the table into a rest.
const char* const AL_FINAL = R"({"op":"corregir_reloj","segundos":-1000})";
const char* const PARAR = R"({"op":"parar"})";

// Many refusals are paired with an accepted order, so a table that refused everything would fail
// too. Some cases stand at a limit: 1801 seconds is too long and 10 is accepted, 15 rounds are
// accepted and 0 are not, a penalty of 6 points is refused and one of 0 is allowed.
INSTANTIATE_TEST_SUITE_P(
    Casos, OrdenNegada,
    ::testing::Values(
        OrdenEnSuCaso{"terminar_pausa_sin_pausa", {}, R"({"op":"terminar_pausa"})", true},
        OrdenEnSuCaso{"terminar_pausa_del_tiempo_medico", {MEDICO_ROJO}, R"({"op":"terminar_pausa"})", false},
        OrdenEnSuCaso{"terminar_el_descanso_con_otra_duracion",
                      {ARRANCAR, AL_FINAL, PARAR},
                      R"({"op":"terminar_pausa","segundos":1e300})",
                      true},
        OrdenEnSuCaso{"tiempo_medico_durante_otro", {MEDICO_ROJO}, R"({"op":"tiempo_medico","rincon":"azul"})", true},
        OrdenEnSuCaso{"tiempo_medico_en_el_descanso",
                      {ARRANCAR, AL_FINAL, PARAR},
                      R"({"op":"tiempo_medico","rincon":"azul"})",
                      true},
        OrdenEnSuCaso{"tiempo_medico", {ARRANCAR}, R"({"op":"tiempo_medico","rincon":"azul"})", false},
        OrdenEnSuCaso{"arrancar_en_tiempo_medico", {MEDICO_ROJO}, ARRANCAR, true},
        OrdenEnSuCaso{"arrancar_en_el_descanso", {ARRANCAR, AL_FINAL, PARAR}, ARRANCAR, true},
        OrdenEnSuCaso{"arrancar", {}, ARRANCAR, false},
        OrdenEnSuCaso{"poner_reloj_enorme", {}, R"({"op":"poner_reloj","segundos":1e300})", true},
        OrdenEnSuCaso{"poner_reloj_negativo", {}, R"({"op":"poner_reloj","segundos":-5})", true},
        OrdenEnSuCaso{"poner_reloj", {}, R"({"op":"poner_reloj","segundos":12.5})", false},
        OrdenEnSuCaso{"corregir_reloj_enorme", {}, R"({"op":"corregir_reloj","segundos":-1e300})", true},
        OrdenEnSuCaso{"corregir_reloj", {}, R"({"op":"corregir_reloj","segundos":-5})", false},
        OrdenEnSuCaso{"poner_duracion_negativa", {}, R"({"op":"poner_duracion","segundos":-5})", true},
        OrdenEnSuCaso{"poner_duracion_de_mas", {}, R"({"op":"poner_duracion","segundos":1801})", true},
        OrdenEnSuCaso{"poner_duracion_la_menor", {}, R"({"op":"poner_duracion","segundos":10})", false},
        OrdenEnSuCaso{"reiniciar_reloj_corto", {}, R"({"op":"reiniciar_reloj","segundos":5})", true},
        OrdenEnSuCaso{"siguiente_asalto_enorme", {}, R"({"op":"siguiente_asalto","segundos":1e300})", true},
        OrdenEnSuCaso{"reiniciar_enorme", {}, R"({"op":"reiniciar","segundos":1e300})", true},
        OrdenEnSuCaso{"alternar_negativo", {}, R"({"op":"alternar","segundos":-5})", true},
        OrdenEnSuCaso{"poner_asaltos_ninguno", {}, R"({"op":"poner_asaltos","cuantos":0})", true},
        OrdenEnSuCaso{"poner_asaltos_negativo", {}, R"({"op":"poner_asaltos","cuantos":-5})", true},
        OrdenEnSuCaso{"poner_asaltos_el_mayor", {}, R"({"op":"poner_asaltos","cuantos":15})", false},
        OrdenEnSuCaso{"poner_faltas_pocas", {}, R"({"op":"poner_faltas","cuantas":2})", true},
        OrdenEnSuCaso{"poner_faltas_enorme", {}, R"({"op":"poner_faltas","cuantas":1e300})", true},
        OrdenEnSuCaso{"poner_faltas", {}, R"({"op":"poner_faltas","cuantas":5})", false},
        OrdenEnSuCaso{"amonestacion_de_mas", {}, R"({"op":"amonestacion","puntos":6})", true},
        OrdenEnSuCaso{"amonestacion_negativa", {}, R"({"op":"amonestacion","puntos":-1})", true},
        OrdenEnSuCaso{"amonestacion_de_nada", {}, R"({"op":"amonestacion","puntos":0})", false}),
    [](const auto& info) { return std::string(info.param.nombre); });

struct LineaDeOrdenes {
  const char* nombre;
  // What follows the program's name on the command line.
  std::vector<std::string> argumentos;
};

class OpcionesMalas : public ::testing::TestWithParam<LineaDeOrdenes> {};

TEST_P(OpcionesMalas, UnaLineaDeErrorYSalidaUno) {
  Proceso mesa(GetParam().argumentos);
  // A tool that took the bad option and went on running would give -1 here after five seconds.
  EXPECT_EQ(mesa.esperar(), 1);
  // The process has ended and its pipe is closed, so this returns at once when nothing was
  // printed.
  EXPECT_FALSE(mesa.linea(100ms)) << "nothing on standard output";
  const std::string errores = mesa.errores();
  // Needed for the next check to mean anything: with no text, `find` returns `npos` and 0 - 1
  // wraps round to that same value, so the two would be equal.
  EXPECT_FALSE(errores.empty());
  // The first newline is also the last character, which means exactly one line.
  EXPECT_EQ(errores.find('\n'), errores.size() - 1) << errores;
}

// Where `--puerto 0` comes first it is a good option, and the fault lies in the one after it: a
// missing value, a number out of range, or a host name where an address is wanted.
INSTANTIATE_TEST_SUITE_P(Casos, OpcionesMalas,
                         ::testing::Values(LineaDeOrdenes{"puerto_no_numero", {"--puerto", "abc"}},
                                           LineaDeOrdenes{"puerto_fuera_de_rango", {"--puerto", "70000"}},
                                           LineaDeOrdenes{"opcion_desconocida", {"--volar", "1"}},
                                           LineaDeOrdenes{"sin_valor", {"--puerto", "0", "--segundos"}},
                                           LineaDeOrdenes{"asaltos_no_numero", {"--asaltos", "dos"}},
                                           LineaDeOrdenes{"descanso_no_numero", {"--descanso", "1:00"}},
                                           LineaDeOrdenes{"medico_sin_valor", {"--puerto", "0", "--medico"}},
                                           LineaDeOrdenes{"asaltos_negativo", {"--puerto", "0", "--asaltos", "-1"}},
                                           LineaDeOrdenes{"asaltos_de_mas", {"--puerto", "0", "--asaltos", "16"}},
                                           LineaDeOrdenes{"segundos_cortos", {"--puerto", "0", "--segundos", "5"}},
                                           LineaDeOrdenes{"faltas_de_mas", {"--puerto", "0", "--faltas", "9"}},
                                           LineaDeOrdenes{"descanso_largo", {"--puerto", "0", "--descanso", "601"}},
                                           LineaDeOrdenes{"medico_ninguno", {"--puerto", "0", "--medico", "0"}},
                                           LineaDeOrdenes{"host_que_no_es_ip", {"--puerto", "0", "--host", "mesa"}}),
                         [](const auto& info) { return std::string(info.param.nombre); });

TEST(MesaSinPantalla, UnPuertoOcupadoEsUnErrorConSalidaUno) {
  prueba::CarpetaTemporal carpeta;
  // A real server inside the test program takes a free port first, and the tool is then told to
  // use that same one.
  auto registro = std::make_shared<jueces::Jueces>(std::vector<Json>{}, carpeta / "tablets.json");
  servidor::Servidor ocupante(std::make_shared<mesa::Mesa>(), registro, 0, "0.0.0.0");
  ocupante.encender();
  Proceso mesa({"--carpeta", carpeta.ruta().string(), "--puerto", std::to_string(ocupante.puerto())});
  EXPECT_EQ(mesa.esperar(), 1);
  // The message carries the system's own reason for failing to take the port.
  EXPECT_NE(mesa.errores().find("in use"), std::string::npos);
}

#ifdef __linux__
TEST(MesaSinPantalla, SinRedEscuchaSoloEnLaPropiaMaquina) {
  prueba::CarpetaTemporal carpeta;
  // The command line asks for every network interface and the variable asks for none beyond this
  // machine. The variable has to win.
  Proceso mesa({"--carpeta", carpeta.ruta().string(), "--puerto", "0", "--host", "0.0.0.0"}, "COMBATE_SIN_RED=1");
  const int puerto = arrancado(mesa);
  ASSERT_GT(puerto, 0);
  EXPECT_EQ(cliente::pedir(puerto, "GET", "/quien").estado, 200);
  EXPECT_THROW(cliente::Conexion(puerto, "127.0.0.2"), boost::system::system_error);
}
#endif

}  // namespace
#endif
