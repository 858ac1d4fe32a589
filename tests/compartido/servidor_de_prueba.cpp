/*
 * Gives a test its own database on a server that is already running. The port comes from the file
 * "puerto" in the server's folder, the password file is written into the test's folder, and then
 * the database is created and its connection returned. Further mats reuse that connection under
 * another name.
 */
#include "servidor_de_prueba.h"

#include <unistd.h>

#include <atomic>
#include <fstream>
#include <random>
#include <stdexcept>

#include "compartido/pg.h"
#include "core/archivo_json.h"

namespace prueba {

compartido::Conexion base_nueva(const std::string& mesa, const std::filesystem::path& carpeta) {
  return base_nueva_en(CARPETA_PG, mesa, carpeta);
}

compartido::Conexion base_nueva_en(const std::filesystem::path& servidor, const std::string& mesa,
                                   const std::filesystem::path& carpeta) {
  std::ifstream archivo(servidor / "puerto");
  int puerto = 0;
  if (!(archivo >> puerto)) throw std::runtime_error("no está el servidor de prueba en " + servidor.string());
  compartido::Conexion c;
  c.host = "127.0.0.1";
  c.puerto = puerto;
  c.usuario = "velkaro";
  c.mesa = mesa;
  c.archivo_de_clave = carpeta / "clave";
  std::filesystem::create_directories(carpeta);
  std::filesystem::remove(c.archivo_de_clave);
  archivo_json::escribir_nuevo(c.archivo_de_clave, "*:*:*:velkaro:clave de prueba\n");
  // A name made only of digits and letters of ours: a database's name cannot be a parameter.
  static std::atomic<int> cuenta{0};
  // The process id separates test programs running at once, the counter separates calls within
  // one, and the random part separates a reused process id.
  c.base = "prueba_" + std::to_string(::getpid()) + "_" + std::to_string(cuenta++) + "_" +
           std::to_string(std::random_device{}() % 100000);
  compartido::Conexion inicial = c;
  inicial.base = "postgres";
  // The new database does not exist yet, so the command goes through "postgres".
  compartido::pg::Enlace_pg(inicial).ejecutar("CREATE DATABASE " + c.base);
  return c;
}

compartido::Conexion otra_mesa(compartido::Conexion conexion, const std::string& mesa) {
  conexion.mesa = mesa;
  return conexion;
}

}  // namespace prueba
