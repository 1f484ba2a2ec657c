// Kestro.exe: the client program.
#include "windows/entry.h"

int main() { return core::KestroMain(); }
