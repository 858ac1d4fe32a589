#pragma once
// The throwaway server the fixture started (tests/compartido/servidor_pg.sh): each test takes a database of its
// own on it, so tests running at once never see each other's event.
#include <filesystem>
#include <string>

#include "compartido/conexion.h"

namespace prueba {

// A new empty database on the test server, and the connection to it as mat `mesa`, with its password in an
// owner-only file of `carpeta`.
compartido::Conexion base_nueva(const std::string& mesa, const std::filesystem::path& carpeta);
// The same on the server servidor_pg.sh started in `servidor`.
compartido::Conexion base_nueva_en(const std::filesystem::path& servidor, const std::string& mesa,
                                   const std::filesystem::path& carpeta);

// The same database for another mat.
compartido::Conexion otra_mesa(compartido::Conexion conexion, const std::string& mesa);

}  // namespace prueba
