// Linked with every object of one layer and only the layers it may use
// (see tavrin_layer in the top CMakeLists.txt): a call into any other layer
// is an undefined symbol here.
int main() { return 0; }
