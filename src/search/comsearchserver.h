#pragma once
// The archive's automation server behind the program's SearchServer; Windows only.

#ifdef _WIN32

#include "S4_TLB.h"

// Null when no server is registered at all, so the local archive stands in.
// A registered server that this process cannot create or query throws
// SearchError with the system's reason and the class id.
std::unique_ptr<SearchServer> createComSearchServer();

#endif
