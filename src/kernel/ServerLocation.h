// Where the database lies as seen from this machine, in network mode with a server.
#pragma once

#include <QString>

// Network mode with IP_ADR naming this machine: the server runs here, and this station
// reaches the database through it over the loopback, as every other station does
// (ServerAddress keeps the configured address). Backups and restores are taken here.
extern bool ServerOnThisMachine;

// The host part of IP_ADR ("host" or "host/port") and its port, empty when none.
QString ServerHost(const QString &address);
QString ServerPort(const QString &address);
// The database file as this machine sees it: DbPath without the server's "host:" head on
// the server machine, DbPath itself for a local file; empty on a remote station.
QString DbFileOnThisMachine();
// The server's service manager ("127.0.0.1/port:service_mgr") on the server machine;
// empty everywhere else.
QString LocalServiceManager();
