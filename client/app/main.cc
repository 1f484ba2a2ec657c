// Kestro.exe: the client program.
#include "app/entry.h"

int main() { return core::KestroMain(); }
