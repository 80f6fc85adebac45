// A program that links the resources only through a static library: it must
// still get the compiled table, not the layer's weak empty one.

bool LibraryFindsTheMessageBox();

int main() { return LibraryFindsTheMessageBox() ? 0 : 1; }
