#pragma once
// The document of the main window: the one antenna description with its ground
// settings, comment and file name, the snapshots, the working copy, the engine,
// the current result and the program settings, with the flags that tie them
// together and the commands that act on them. The window only shows this
// state and forwards gestures; everything decided here is tested without widgets.

#include "app/antenna_view.h"
#include "editing/wire_cad.h"
#include "engine/calculation.h"
#include "model/antenna.h"
#include "model/context.h"
#include "results/comparison.h"
#include "sweep/freq_table.h"
#include "sweep/sweep_points.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace kavro {

class Engine;
class CRes;
class CACal;
struct WindowSituation;
class Platform;
struct ProgramSettings;
struct AntennaPicture;
struct SettingsPage;
struct SettingsStoreResult;
struct SweepSetup;
enum class FocusTable;

// The texts of the main window's edit fields.
struct MainFields {
    std::string antName;    // AntName
    std::string freq;       // Freq
    std::string doFreq;     // DoFreq
    std::string dm1, dm2;   // EditDM1, EditDM2
    std::string sc, ec;     // EditSC, EditEC
    bool autoVol = true;    // AutoVol "Одинаковые источники"
    bool enbLoad = true;    // EnbLoad "Включить нагрузку(и)"
    int calcSel = 0;        // CalcSel: ground kind
    std::string antHeight;  // AntHeight
    std::string wireSel;    // WireSel: material name
};

// A file chooser request (filters name both cases of the extension).
struct FileRequest {
    std::string title;
    std::string filterName;  // e.g. "KAVRO AntFile"
    std::string extension;   // without the dot, lower case
    std::string folder;
    std::string proposedName;  // empty: nothing proposed
};

// What the document asks of the window it is shown in.
class DocumentView {
public:
    virtual ~DocumentView() = default;
    // The current texts of the edit fields.
    virtual MainFields ReadFields() = 0;
    // Puts texts into the edit fields (without running their change handlers).
    virtual void WriteFields(const MainFields& fields) = 0;
    // The description changed as a whole: rows, labels, title, fields.
    virtual void DescriptionShown() {}
    // Repaint counters, tables, view and plots.
    virtual void Refresh() {}
    // Closes the cell editors of the three tables (their text is dropped).
    virtual void CloseEditors() {}
    // The recent-files list changed.
    virtual void RecentChanged() {}
    // The results changed: results table, log, name label, plots.
    virtual void ResultsChanged() {}
    virtual std::optional<std::string> ChooseOpenFile(const FileRequest&) { return std::nullopt; }
    virtual std::optional<std::string> ChooseSaveFile(const FileRequest&) { return std::nullopt; }
    // The text editor dialog; true when closed with "Да" and modified (then `text` holds the new text).
    virtual bool EditText(std::string& /*text*/, bool /*editable*/, const std::string& /*caption*/) { return false; }
    // Hour-glass on and off around long steps.
    virtual void WaitCursor(bool /*on*/) {}
};

// The part of a calculation that runs away from the window: it owns copies of
// the log and the result, so the window may repaint from the document meanwhile.
struct CalcJob;
// The same for an optimisation: the optimiser and copies of the antenna, its
// ground and result go to the worker, and the best point comes back.
struct OptimiseJob;
struct FrequencyTableJob;

class MainDocument {
public:
    MainDocument(Platform& platform, DocumentView& view, const std::string& programFolder, int screenWidth);
    ~MainDocument();
    MainDocument(const MainDocument&) = delete;
    MainDocument& operator=(const MainDocument&) = delete;

    // ------------------------------------------------------------ state
    AntennaDescription& description() { return *description_; }
    const AntennaDescription& description() const { return *description_; }
    GroundSettings ground;
    ProgramSettings& settings() { return *settings_; }
    const ProgramSettings& settings() const { return *settings_; }
    CRes& result() { return *result_; }
    const CRes& result() const { return *result_; }
    Engine& engine() { return *engine_; }
    WorkingCopy workingCopy;
    Platform& platform() { return platform_; }
    const std::string& programFolder() const { return programFolder_; }

    std::string comment;
    std::string fileName;
    // Colours of the compared results and of the graphs' curves; kept until the program ends.
    CompareColours compareColours = kDefaultCompareColours;
    // The matching mode of the graphs and the frequency table (0 off, 1 SWR,
    // 2 Z and SWR) and the graphs' SWR limit text, kept while the program runs.
    int matchMode = 0;
    std::string swrLimitText = "Бс";
    std::string preOptSnapshot;
    std::string tempSnapshot;

    // Both threads read these while a run is active.
    std::atomic<bool> running{false};
    std::atomic<bool> stopRequest{false};
    bool resultValid() const;
    void SetResultValid(bool valid);
    bool logOn() const;
    void SetLogOn(bool on);
    const std::vector<std::string>& logLines() const;
    // Lines written outside a run (the optimiser's table), whatever the switch.
    void AppendLogLine(const std::string& line) { context_.log.lines.push_back(line); }
    void ClearLog() { context_.log.ClearLog(); }

    // The wavelength, the display units and the calculation log of this window.
    const ProgramContext& context() const { return context_; }
    // "R" in typed numbers: the wavelength of the design frequency.
    double wavelength() const { return context_.wavelength; }
    // How lengths are shown: metres, or wavelengths ("В лямбдах").
    LengthUnits units() const { return context_.units(); }
    bool wavelengthDisplay() const { return context_.wavelengthDisplay; }
    void SetWavelengthDisplay(bool on);

    // ------------------------------------------------------------ start and end
    // Reads the settings file (when given), sizes the engine and resets the description.
    void Start(const std::string& settingsPath);
    // Writes the settings file; false when the write failed.
    bool WriteSettingsFile(const std::string& settingsPath) const;

    // ------------------------------------------------------------ fields
    // Edit fields -> description; fields holding a refused value are set back.
    void TakeFields(MainFields& fields);
    // Reads the fields from the view, takes them and writes the corrections back.
    void TakeFields();
    // Description -> field texts.
    MainFields FieldsOfDescription() const;
    // Description -> fields, labels, row counts and title in the view.
    void ShowDescription();
    std::string WindowTitle() const;
    std::string WireCounterText() const;
    std::string SourceCounterText() const;
    std::string LoadCounterText() const;

    // Immediate field handlers. Each returns true when the wire table must be repainted.
    void AntNameChanged(const std::string& text);
    // Returns the text DoFreq must take, or nothing when the value was not taken.
    std::optional<std::string> FreqChanged(const std::string& text);
    void DM1Changed(const std::string& text);
    void DM2Changed(const std::string& text);
    void ECChanged(const std::string& text);
    void SCChanged(const std::string& text);
    void AutoVolChanged(bool checked);
    void EnbLoadChanged(bool checked);
    // DoFreq, CalcSel, AntHeight, WireSel: the calculation conditions changed;
    // the ground kind is taken at once.
    void CalcConditionChanged(const MainFields& fields);
    // Forgets the sweep of the current result after anything that makes it
    // stale (the graphs go off until the next calculation).
    void ResetSweep();
    // Starts the sweep of the current result around its frequency: after every
    // "Пуск" calculation and at the end of every optimisation run.
    void InitSweep();

    // ------------------------------------------------------------ steps
    // Builds and segments the working copy; a success clears resultValid.
    bool PrepareWorkingCopy();
    // Leaving a page: re-segments after an edit (not while running).
    void PageChanged();
    // The step every geometry command runs after it changed the description.
    void AntennaChanged();
    // Resets the description as New, loading and taking back a text do.
    void ResetAll();

    // ------------------------------------------------------------ file commands
    bool ConfirmDiscard();
    void New();                 // K2Click
    bool Open();                // K3Click
    bool Save();                // K4Click
    bool SaveAs();              // K5Click
    bool LoadAntenna(const std::string& path);
    bool SaveAntenna(const std::string& path);
    // Opens a file by its extension (command line, recent files).
    bool OpenByExtension(const std::string& path);
    // A recent-files menu item.
    void OpenRecent(const std::string& path);
    // Recent list after opening or saving `path`.
    void NoteRecent(const std::string& path, bool success);
    // The entries the recent-files menu shows, with their captions.
    std::vector<std::string> RecentMenuCaptions() const;

    // Pattern files (.kvb).
    bool LoadPattern(const std::string& path);
    bool SavePatternTo(const std::string& path);
    bool OpenPattern();   // K12Click
    bool SavePattern();   // K11Click
    FileRequest PatternSaveRequest() const;
    FileRequest PatternOpenRequest() const;
    // The folder of a pattern file read or written is where the next one is sought.
    void RememberResultFolder(const std::string& path);

    // Table exports: the folder and names they propose.
    std::string TableFolder() const;
    // The antenna file's name with ".csv", or empty without a file name.
    std::string ProposedTableName() const;
    // The table folder followed by that name, or by "new1".
    std::string DefaultTablePath() const;
    FileRequest CurrentsExportRequest() const;

    // NEC card decks (.nec). An imported deck becomes the antenna like an opened
    // file (named as the deck with ".kva"); its warnings are shown in one box. A
    // refused deck shows its one message and changes nothing. The export writes
    // a segmentation of its own, so the current result stays.
    bool ImportNec();   // "Импорт NEC…"
    bool LoadNecDeck(const std::string& path);
    bool ExportNec();   // "Экспорт NEC…"
    bool SaveNecDeck(const std::string& path);
    FileRequest NecExportRequest() const;

    // ------------------------------------------------------------ edit commands
    void EditComment();        // K34Click
    void EditAntennaText();    // K30Click
    void OpenTempConditions();      // K38Click
    void ReturnFromTempConditions();  // K39Click
    void ReturnToPreOptimisation();   // K36Click

    // ------------------------------------------------------------ calculation
    // Steps before the run ("Пуск"): fields, working copy, the below-ground
    // question, a new result row. Nothing when the command stops there.
    std::unique_ptr<CalcJob> BeginCalculation();
    // The run itself; safe on a worker thread while the window only reads.
    static void RunCalcJob(CalcJob& job);
    // Takes the job's result and log back and finishes the command. A run
    // ended by the stop request leaves the result as it was before and says
    // so in the log.
    void FinishCalculation(std::unique_ptr<CalcJob> job);
    // The whole "Пуск" command on the calling thread.
    bool Calculate();
    // "Установить зенитный угол": the horizontal pattern's elevation, rounded to 0.01.
    std::string HorizontalElevationText() const;
    // The horizontal pattern recomputed for a typed elevation of 0..90 degrees
    // that differs from the shown one, in three steps like "Пуск": Begin checks
    // the text and returns the job (nothing when refused), the job may solve
    // and runs on a worker thread, Finish takes its result back (false when
    // the recompute failed or was stopped: the result stays as it was).
    std::unique_ptr<CalcJob> BeginHorizontalElevation(const std::string& text);
    static void RunHorizontalElevation(CalcJob& job);
    bool FinishHorizontalElevation(CalcJob& job);
    // All three on the calling thread; false when nothing was done.
    bool SetHorizontalElevation(const std::string& text);
    // Seconds of the last run.
    double lastRunSeconds() const { return lastRunSeconds_; }
    // How the points of a sweep of this antenna are calculated: its ground,
    // the engine's pulse limit and threads, the settings' free-space rule, and
    // the stop request (sweep/sweep_points.h).
    SweepSetup SweepPointSetup() const;
    // "Таблица F/КСВ/Gain/Z" after OK in its dialog with `choice`, its range
    // and the matching frequency's text, saved to `file`. Begin refuses (null)
    // a matching frequency that does not evaluate to a positive value, and a
    // file that cannot be created ("'%s' не могу создать!"); otherwise it sets
    // the matching mode and the sweep table's centre flag and returns the job.
    // Run calculates on a worker thread, on the job's copy of the sweep table;
    // Finish puts the table back, says what failed and writes the file.
    std::unique_ptr<FrequencyTableJob> BeginFrequencyTable(int choice, double fromMHz, double toMHz,
                                                           const std::vector<double>& frequencies,
                                                           const std::string& matchText, const std::string& file);
    static void RunFrequencyTable(FrequencyTableJob& job);
    bool FinishFrequencyTable(FrequencyTableJob& job);

    // ------------------------------------------------------------ optimiser
    // The optimiser, made by the first "Оптимизация"; null before that, after a
    // reset or loading another antenna, and while a run has it on the worker.
    CACal* optimiser() { return optimiser_.get(); }
    const CACal* optimiser() const { return optimiser_.get(); }
    // "Показывать журнал": the optimiser writes its lines to the log and the
    // status lines over the paint boxes.
    bool optimiserLog = true;
    // "Оптимизация", before the setup dialog: while a run is active only asks it
    // to stop (false). Otherwise takes the fields, makes the optimiser, fills
    // band 1 from the antenna and attaches the optimiser to it; the setup
    // dialog then edits optimiser().
    bool BeginOptimisation();
    // After "Старт": the log, a new result row, the snapshot K36 returns to and
    // the goal summary; then the run's job (the caller runs it, on a worker).
    std::unique_ptr<OptimiseJob> StartOptimisation();
    // The search itself on copies; safe on a worker thread while the window
    // only reads the document.
    static void RunOptimiseJob(OptimiseJob& job);
    // On the window's thread while the run goes on: takes the log lines, the
    // status lines and the latest trial's result the run published, and
    // repaints. False when nothing new had come.
    bool TakeOptimiserProgress(OptimiseJob& job);
    // After the run: the optimiser and the best point back into the document,
    // the best result shown, and, after a search that ended by itself, the
    // offer to save the table.
    void FinishOptimisation(std::unique_ptr<OptimiseJob> job);
    // The whole command on the calling thread; `setup` stands for the setup
    // dialog (true: "Старт"). False when no run took place.
    bool Optimise(const std::function<bool(CACal&)>& setup);
    // The optimiser's latest log header and line while a run shows them; empty otherwise.
    const std::vector<std::string>& optimiserStatus() const { return optimiserStatus_; }

    // "Обзор шагов оптимизации": the optimiser attached to the antenna, or null
    // when there is none or it holds no step.
    CACal* BeginOptimisationSteps();
    // A step the browser turned back into the antenna: the window's follow-up.
    void OptimisationStepApplied();
    // The whole command; `browser` stands for the steps browser (true: a step was applied).
    bool ShowOptimisationSteps(const std::function<bool(CACal&)>& browser);

    // Optimisation tables (.kvo).
    bool OpenOptimisationTable();                       // K19Click
    bool LoadOptimisationTable(const std::string& path);
    bool SaveOptimisationTable();                       // K20Click
    FileRequest OptimisationTableSaveRequest() const;

    // What the optimiser offers to the availability rules.
    void DescribeOptimiser(WindowSituation& w) const;

    // ------------------------------------------------------------ settings ("Сервис и Установки")
    // Takes over the settings page the calculators dialog closed with
    // "Выход с сохранением изменений": the program settings, the reference
    // impedance and the back sector (which travel with the antenna file, so a
    // change of them marks the antenna modified) and a new pulse limit, which
    // resizes the engine and segments the antenna again. Not while a run is active.
    SettingsStoreResult StoreSettings(const SettingsPage& page);

    // ------------------------------------------------------------ editors
    // What the editors keep while the program runs: the graphical wire
    // editor's remembered screens, and the element editor's proportional
    // switch "Изменять все координаты в одной пропорции " (read by the
    // optimisation setup too).
    WireCadScreens wireCadScreens;
    bool eleWidthAll = false;

    // ------------------------------------------------------------ antenna view
    AntennaViewState antennaView;
    // The view's projection on a paint box of width x height pixels.
    ViewProjection AntennaProjection(int width, int height) const;
    // The picture of the working copy, with the result's currents while it is
    // valid. The engine's geometry is copied only while nothing runs; during a
    // run the picture keeps the geometry it had before.
    AntennaPicture AntennaPictureFor(int width, int height, int selectedRow, int textHeight, int letterWidth);
    // "Центр на антенну ".
    void FitAntennaView(int width, int height);
    // "Центр изображения на этой позиции" for the pixel (mx, my).
    void CentreAntennaView(int width, int height, int mx, int my);
    // "Центр: X=0 Y=0 Z=0".
    void ResetViewCentre();
    // "3D вид": sets the 3D flag and fits the view.
    void SetAnt3D(bool on, int width, int height);
    // The wire table row (from 1) of the wire under the pixel, 0 when none; a
    // wire of a stack copy gives the described wire.
    int WireRowAt(int width, int height, int px, int py) const;
    // The view menu's source commands on the wire of table row `row`; each runs
    // AntennaChanged when it changed the description.
    bool RemoveWireSource(int row);
    bool PlaceWireSource(int row, char letter);

    // ------------------------------------------------------------ what the window's controls change
    // Text typed into a cell of the wire, source or load table and the load-type
    // menu (rules in app/tables.h); false when refused.
    bool EditWireCell(int row, int col, const std::string& text, bool follow);
    bool EditSourceCell(int row, int col, const std::string& text);
    bool EditLoadCell(int row, int col, const std::string& text);
    bool SetLoadType(int row, int type);
    // K7 and K9: deletes row `row` of a table, or inserts an empty row before it.
    // These and the load-type menu repaint the window.
    void DeleteTableRow(FocusTable table, int row);
    void InsertTableRow(FocusTable table, int row);
    // " Параметры реальной земли " accepted with these settings.
    void GroundMediaChanged(const GroundSettings& edited);
    // The optimiser's goal details changed the back sector or the reference
    // impedance, which the antenna file keeps.
    void ReferenceValuesChanged(const GroundSettings& edited);
    // The view page's track bars and check boxes.
    void SetAntennaView(const AntennaViewState& view);
    // The window's state when it closes (0 normal, 1 minimised, 2 maximised).
    void SetWindowState(int state);
    // Work other than "Пуск" on a worker thread (exports, later sweeps and
    // tables) holds the run controls and the hour-glass from BeginRun to EndRun.
    void BeginRun();
    void EndRun();
    // The stop control and closing the window ask the active run to stop; a run
    // starts without a request left over from the one before.
    void RequestStop();
    void ClearStopRequest();

private:
    bool FixFreeAngle() const;
    // After a file replaced the description: forget what belonged to the old
    // antenna, take `name` as the file name, show and segment the new one.
    void ShowLoadedAntenna(const std::string& name);
    // The engine's pulse limit.
    int PulseLimit() const;
    // The wavelength follows the design frequency of the description.
    void FollowDesignFrequency();
    // What a calculation of the document reads and writes.
    CalculationParts Parts();
    void CreateEngine();
    // Sets the engine's pulse limit; returns the limit it accepted.
    int SizeEngine(int pulses);
    // A file replaced the antenna: the working copy, the pre-optimisation
    // snapshot and the optimiser of the old one go, `name` is the file name.
    void AdoptLoadedAntenna(const std::string& name);
    // After loading: the sweep forgotten (a pattern file keeps its own), the
    // flags clear, the window repainted.
    void FinishLoading(bool keepSweep = false);
    // A pattern or table file chosen in the open dialog; the result folder and
    // the recent list follow the file.
    bool OpenResultFile(const FileRequest& request, bool (MainDocument::*load)(const std::string&));
    void NoteResultFile(const std::string& path, bool ok);

    Platform& platform_;
    DocumentView& view_;
    std::string programFolder_;
    ProgramContext context_;
    std::unique_ptr<AntennaDescription> description_;
    // Shared pointers carry their deleter, so neither this header nor every file
    // that includes it needs the complete engine and settings types.
    std::shared_ptr<ProgramSettings> settings_;
    std::unique_ptr<CRes> result_;
    std::shared_ptr<Engine> engine_;
    double lastRunSeconds_ = 0;
    std::shared_ptr<ViewGeometry> viewGeometry_;
    std::unique_ptr<CACal> optimiser_;
    std::vector<std::string> optimiserStatus_;
};

struct CalcJob {
    Engine* engine = nullptr;
    // The result as it was before the run: a stopped run puts it back.
    std::unique_ptr<CRes> previous;
    std::unique_ptr<CRes> result;
    std::unique_ptr<CalcLog> log;
    CalculationRequest request;
    CalculationOutcome outcome;
    double elevation = 0;  // "Установить зенитный угол": degrees
    ~CalcJob();
};

struct FrequencyTableJob {
    FrequencyTableJob(const AntennaDescription& description, const SweepSetup& setup);
    ~FrequencyTableJob();
    PointRunner runner;  // its progress callback is the caller's to set
    SweepTable table;
    TableRequest request;
    TableOutcome outcome;
    std::optional<double> matchFrequency;
    std::string file;
    double refR = 0, refX = 0;
};

// What an optimisation run has published for the window since it last looked.
struct OptimiseProgress {
    std::vector<std::string> lines;   // the optimiser's log lines
    bool logCleared = false;          // the log was cleared before `lines`
    std::vector<std::string> status;  // the latest log header and line
    std::unique_ptr<CRes> result;     // the latest trial's result; null: no new trial
    double calcFrequency = 0;         // of the latest trial
    double height = 0;
};

struct OptimiseJob {
    OptimiseJob();
    ~OptimiseJob();
    Engine* engine = nullptr;
    Platform* platform = nullptr;  // the below-ground question of a trial
    const std::atomic<bool>* stop = nullptr;
    bool fixFreeAngle = true;
    // The document's optimiser and copies of its antenna, ground and result,
    // owned by the run until it ends.
    std::unique_ptr<CACal> cal;
    std::unique_ptr<AntennaDescription> description;
    GroundSettings ground;
    std::unique_ptr<CRes> result;
    int outcome = 0;  // what the search returned: 1 it ended by itself
    double seconds = 0;
    std::string failure;  // why a trial failed
    // Called on the run's thread after something was published, once until
    // the window takes it (a burst of trials is shown at once).
    std::function<void()> published;
    std::atomic<bool> notified{false};
    // Called on the run's thread after every calculation, with its number.
    std::function<void(int calculation)> trialDone;
    std::mutex mutex;
    OptimiseProgress pending;  // guarded by `mutex`
};

}  // namespace kavro
