// The viewer started inside this process as the program starts it, for tests and the benchmark,
// and its parts as a person sees them.
#pragma once

class FileReader;
class MainFrame;
class QRBEditor;
class TableGrid;

// Initialises the toolkit and runs QRBEditor::OnInit. False (with a message on standard
// error) when there is no display or the viewer did not start.
bool StartViewer(int& argc, char** argv);
// Ends what StartViewer began.
void StopViewer();

QRBEditor& App();
MainFrame& Frame();
FileReader& Reader();
TableGrid& Grid();
