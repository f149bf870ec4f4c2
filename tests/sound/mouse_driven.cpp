// The build setting every program defines for itself; the sound tests take
// the mouse build's.
int mouse_driven = 1;
