// The table loader: reads a file whole, decodes it and shows it in the grid.
#include "FileReader.h"

#include <algorithm>
#include <new>

#include "ByteReader.h"
#include "FaultText.h"
#include "FileArrival.h"
#include "InputFile.h"
#include "TableDecoder.h"
#include "TableError.h"
#include "TableGrid.h"
#include "TableGridModel.h"
#include "TableSizer.h"

namespace {

constexpr wxFileOffset kLargestFile = (wxFileOffset{1} << 32) - 1;

wxString PercentText(unsigned percent)
{
    return wxString::Format("%u%%", percent);
}

wxString DetailOf(const TableError& error)
{
    return wxString::FromUTF8(DescribeFault(error.Detail(), FaultLanguage::Chinese));
}

}  // namespace

FileReader::FileReader(LoadReport* report, TableGrid* grid) : m_report(report), m_grid(grid) {}

FileReader::~FileReader()
{
    Reset();
}

void FileReader::SetStatus(const wxString& text, int field)
{
    m_report->ShowStatus(text, field);
}

void FileReader::StartStep(const wxString& text, LoadReport::Step step)
{
    SetStatus(text, 1);
    m_report->StepStarted(step);
}

void FileReader::Open(const wxString& path, const wxString& fileName)
{
    wxString message;
    wxString detail;
    try {
        Reset();
        m_fileName = fileName;
        m_path = path;
        ReadFile(path);
        FillGrid();
        return;
    } catch (const TableError& error) {
        // A file that could not be read whole is refused as such, whatever its first bytes
        // made of it while the rest was being read.
        const std::optional<TableError> unread = CompleteReading();
        message = (unread ? *unread : error).Message();
        detail = DetailOf(unread ? *unread : error);
    } catch (const std::bad_alloc&) {
        // A table too large for this machine's memory.
        message = messages::kCannotReadFile;
        detail = wxString::FromUTF8(DescribeFault(Fault(FaultKind::OutOfMemory), FaultLanguage::Chinese));
    }
    m_report->ShowLoadError(message, detail);
    Reset();
}

void FileReader::Reset()
{
    m_naming = {};  // waits for a naming still under way: it reads the table
    m_arrival.reset();  // waits for a reading still under way: it writes the bytes
    // The grid reads the bytes through its table, so it lets go of them first.
    m_grid->ClearGrid();
    if (m_grid->GetNumberCols() > 0)
        m_grid->DeleteCols(0, m_grid->GetNumberCols());
    if (m_grid->GetNumberRows() > 0)
        m_grid->DeleteRows(0, m_grid->GetNumberRows());
    m_grid->ForgetMinimalSizes();
    m_model = nullptr;  // the grid still holds it, empty, until the next table replaces it
    if (m_file) {
        m_file->Close();
        m_file.reset();
        m_fileSize = 0;
    }
    m_buffer = FileBuffer();
    m_cursor = 0;
    m_header.reset();
    m_columns.reset();
    m_catalogue = {};  // waits for a reading still under way
    m_cataloguePath.clear();
}

void FileReader::ReadFile(const wxString& path)
{
    // Opened first, then checked: only a regular file is read, and a FIFO or a device put at
    // the path can never block the window.
    InputFile input(std::string(path.fn_str()));
    switch (input.State()) {
    case InputFile::Status::Missing:
        throw TableError(messages::kFileMissing, Fault(FaultKind::FileMissing).Name(path.utf8_string()));
    case InputFile::Status::NotRegularFile:
        throw TableError(messages::kIllegalFile, Fault(FaultKind::NotRegularFile).Name(path.utf8_string()));
    case InputFile::Status::CannotOpen:
        throw TableError(messages::kCannotReadFile, Fault(FaultKind::CannotOpen).Reason(input.Reason()));
    case InputFile::Status::Opened:
        break;
    }
    m_fileSize = static_cast<wxFileOffset>(input.Size());
    if (m_fileSize > kLargestFile)
        throw TableError(messages::kCannotReadFile, Fault(FaultKind::FileTooLarge).FileSize(input.Size()));

    // The catalogue is read and parsed on another thread meanwhile: the kernel's copy of the
    // table's bytes keeps only one processor busy.
    StartReadingCatalogue();
    const auto size = static_cast<std::size_t>(m_fileSize);
    try {
        m_buffer = FileBuffer(size);
    } catch (const std::bad_alloc&) {
        throw TableError(messages::kCannotReadFile, Fault(FaultKind::OutOfMemory).Count(size));
    }
    // A large file's rest is read on another thread while its first part is decoded and its
    // rows indexed as they come.
    m_arrival = std::make_unique<FileArrival>(std::move(input), m_buffer.Data(), size);
    // A file that could not be read as far as the first part is refused at once, before any
    // step is shown, as one that could not be read at all.
    EnsureRead(m_arrival->FirstPart());
}

void FileReader::EnsureRead(std::size_t count)
{
    if (m_arrival && m_arrival->WaitFor(count) < count)
        FinishReading();
}

void FileReader::FinishReading()
{
    if (std::optional<TableError> unread = CompleteReading())
        throw *unread;
    if (!m_arrival)
        return;
    m_file = std::make_unique<wxFile>(m_arrival->File().Release());
    m_arrival.reset();
}

std::optional<TableError> FileReader::CompleteReading()
{
    if (!m_arrival)
        return std::nullopt;
    const long long done = m_arrival->Finish();
    const auto size = static_cast<std::size_t>(m_fileSize);
    if (done == static_cast<long long>(size))
        return std::nullopt;  // the file stays with the reading until it is kept
    m_arrival.reset();
    return TableError(messages::kCannotReadFile,
                      Fault(FaultKind::ReadFailed).Offset(done < 0 ? 0 : static_cast<std::uint64_t>(done)).FileSize(size));
}

std::unique_ptr<TableHeader> FileReader::ReadHeader()
{
    EnsureRead(std::min(static_cast<std::size_t>(m_fileSize), m_cursor + kFixedHeaderSize));
    ByteReader reader(m_buffer.Data(), static_cast<std::size_t>(m_fileSize));
    reader.Skip(m_cursor);
    auto header = std::make_unique<TableHeader>(DecodeHeader(reader));
    m_cursor = reader.Offset();
    return header;
}

std::unique_ptr<std::vector<ColumnDescriptor>> FileReader::ReadColumnDescriptors(const TableHeader& header)
{
    // No descriptor takes more than a fixed one's bytes.
    const std::uint64_t most = m_cursor + std::uint64_t{header.columnCount} * kFixedDescriptorSize;
    EnsureRead(static_cast<std::size_t>(std::min<std::uint64_t>(static_cast<std::uint64_t>(m_fileSize), most)));
    ByteReader reader(m_buffer.Data(), static_cast<std::size_t>(m_fileSize));
    reader.Skip(m_cursor);
    auto columns = std::make_unique<std::vector<ColumnDescriptor>>(DecodeColumnDescriptors(reader, header));
    m_cursor = reader.Offset();
    return columns;
}

void FileReader::FillGrid()
{
    SetStatus(L"工作中...", 0);
    StartStep(L"正在读取文件...", LoadReport::Step::ReadFile);
    m_cursor = 0;
    m_header = ReadHeader();
    m_columns = ReadColumnDescriptors(*m_header);

    StartStep(L"正在创建列表...", LoadReport::Step::CreateList);
    wxGridUpdateLocker batch(m_grid);

    StartStep(L"正在读取数据...", LoadReport::Step::ReadData);
    for (std::size_t k = 0; k < m_columns->size(); ++k)
        CheckColumnFormat((*m_columns)[k], k);
    BuildModel();
    m_model->SetColumnFormats(*m_grid);
    TableSizer sizer(*m_grid, *m_model);
    sizer.MeasureCells();
    m_model->CheckLabels();

    StartStep(L"正在匹配标签...", LoadReport::Step::MatchLabels);
    // The column widths need no names: they are fitted while the rows are named.
    StartMatchingLabels();
    sizer.SizeColumns();
    try {
        MatchLabels();
    } catch (const TableError& error) {
        m_report->ShowNamingWarning(error.Message(), DetailOf(error));
    } catch (const std::bad_alloc&) {
        // Naming is a bonus: a catalogue too large for the memory left costs the names only.
        m_report->ShowNamingWarning(messages::kCannotReadCatalogue,
                                    wxString::FromUTF8(DescribeFault(Fault(FaultKind::OutOfMemory), FaultLanguage::Chinese)));
    }

    StartStep(L"正在调整表格...", LoadReport::Step::AdjustTable);
    SetStatus(L"0%", 2);
    SetStatus(L"50%", 2);
    m_report->StepStarted(LoadReport::Step::SizeRows);
    sizer.SizeRows();
    m_grid->SetRowLabelSize(150);

    SetStatus(L"读取文件完成!", 0);
    SetStatus(m_fileName, 1);
    SetStatus(wxString::Format("%u * %u", m_header->rowCount, m_header->columnCount), 2);
    m_report->StepStarted(LoadReport::Step::Done);
    m_header.reset();
    m_columns.reset();
}

// Index every row (reporting progress) and hand the grid a table over the bytes.
void FileReader::BuildModel()
{
    const RowProgress progress = [this](unsigned percent) { SetStatus(PercentText(percent), 2); };
    BytesIn bytesIn;
    if (m_arrival)
        bytesIn = [this](std::size_t count) { return m_arrival->WaitFor(count); };
    TableView table(m_buffer.Data(), static_cast<std::size_t>(m_fileSize), m_cursor, *m_header, std::move(*m_columns),
                    progress, bytesIn);
    // Everything after the index reads any of the bytes.
    FinishReading();
    m_model = new TableGridModel(std::move(table));
    m_grid->SetTable(m_model, true, wxGrid::wxGridSelectCells);
}
