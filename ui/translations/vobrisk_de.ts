<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>BurnOptions</name>
    <message>
        <source>Burn options</source>
        <translation>Brennoptionen</translation>
    </message>
    <message>
        <source>Custom size</source>
        <translation>Eigene Größe</translation>
    </message>
    <message>
        <source>e.g. 4.3G or 4300M</source>
        <translation>z. B. 4.3G, 4300M</translation>
    </message>
    <message>
        <source>Disc size</source>
        <translation>Disc-Größe</translation>
    </message>
    <message>
        <source>fastest</source>
        <translation>schnellste</translation>
    </message>
    <message>
        <source>Write speed</source>
        <translation>Schreibgeschwindigkeit</translation>
    </message>
    <message>
        <source>Copies</source>
        <translation>Kopien</translation>
    </message>
    <message>
        <source>Verify the disc after writing</source>
        <translation>Disc nach dem Schreiben prüfen</translation>
    </message>
    <message>
        <source>Simulate the write (the laser stays off)</source>
        <translation>Schreiben simulieren (der Laser bleibt aus)</translation>
    </message>
    <message>
        <source>Eject the disc at the end</source>
        <translation>Disc am Ende auswerfen</translation>
    </message>
    <message>
        <source>The custom size: %1</source>
        <translation>Die eigene Größe: %1</translation>
    </message>
</context>
<context>
    <name>vobrisk::ui::CAboutDialog</name>
    <message>
        <source>About Vobrisk</source>
        <translation>Über Vobrisk</translation>
    </message>
    <message>
        <source>Home page</source>
        <translation>Startseite</translation>
    </message>
    <message>
        <source>Technical support</source>
        <translation>Technische Hilfe</translation>
    </message>
    <message>
        <source>Vobrisk is free software: you may share and change it under the GNU General Public License, version 3 or (at your option) any later version (GPL-3.0-or-later). It comes with no warranty.</source>
        <translation>Vobrisk ist freie Software: Sie dürfen sie unter der GNU General Public License, Version 3 oder (nach Ihrer Wahl) jeder späteren Version (GPL-3.0-or-later), weitergeben und verändern. Sie kommt ohne jede Gewährleistung.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>vobrisk::ui::CFolderDialogBase</name>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Convert divx files to DVD movie and save to hard disk</source>
        <translation>Videodateien in einen DVD-Film umwandeln und auf der Festplatte speichern</translation>
    </message>
    <message>
        <source>DVD movie output folder</source>
        <translation>Zielordner des DVD-Films</translation>
    </message>
    <message>
        <source>Select a output folder</source>
        <translation>Zielordner wählen</translation>
    </message>
    <message>
        <source>Burn hard disk DVD movie to blank disc</source>
        <translation>DVD-Film von der Festplatte auf einen Rohling brennen</translation>
    </message>
    <message>
        <source>hard disk DVD movie folder</source>
        <translation>Ordner des DVD-Films auf der Festplatte</translation>
    </message>
    <message>
        <source>Select a source DVD image folder</source>
        <translation>Ordner des DVD-Films wählen</translation>
    </message>
</context>
<context>
    <name>vobrisk::ui::CHelpViewer</name>
    <message>
        <source>&amp;Contents</source>
        <translation>&amp;Inhalt</translation>
    </message>
    <message>
        <source>&amp;Back</source>
        <translation>&amp;Zurück</translation>
    </message>
    <message>
        <source>&amp;Forward</source>
        <translation>&amp;Vor</translation>
    </message>
    <message>
        <source>Vobrisk Help</source>
        <translation>Vobrisk-Hilfe</translation>
    </message>
    <message>
        <source>Vobrisk Help - </source>
        <translation>Vobrisk-Hilfe - </translation>
    </message>
</context>
<context>
    <name>vobrisk::ui::CMainDialog</name>
    <message>
        <source>Divx to DVD</source>
        <translation>Video auf DVD</translation>
    </message>
    <message>
        <source>Divx to HD</source>
        <translation>Video auf HD</translation>
    </message>
    <message>
        <source>HD to DVD</source>
        <translation>HD auf DVD</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>Use space</source>
        <translation>Belegt</translation>
    </message>
    <message>
        <source>TV mode</source>
        <translation>TV-Norm</translation>
    </message>
    <message>
        <source>Aspect ratio</source>
        <translation>Bildformat</translation>
    </message>
    <message>
        <source>DVD recorder</source>
        <translation>DVD-Brenner</translation>
    </message>
    <message>
        <source>Temporary folder</source>
        <translation>Arbeitsordner</translation>
    </message>
    <message>
        <source>DVD label</source>
        <translation>DVD-Name</translation>
    </message>
    <message>
        <source>Delete tmp files</source>
        <translation>Zwischendateien löschen</translation>
    </message>
    <message>
        <source>Burn the first subtitle into the picture</source>
        <translation>Ersten Untertitel ins Bild einbrennen</translation>
    </message>
    <message>
        <source>DVD menu</source>
        <translation>DVD-Menü</translation>
    </message>
    <message>
        <source>Play the selected divx file</source>
        <translation>Gewählte Datei abspielen</translation>
    </message>
    <message>
        <source>Stop playing</source>
        <translation>Wiedergabe beenden</translation>
    </message>
    <message>
        <source>Video files (%1)</source>
        <translation>Videodateien (%1)</translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation>Alle Dateien (*)</translation>
    </message>
    <message>
        <source>Import divx files</source>
        <translation>Videodateien hinzufügen</translation>
    </message>
    <message>
        <source>Tracks: being read…</source>
        <translation>Spuren: werden gelesen…</translation>
    </message>
    <message>
        <source>Tracks: not known (the file cannot be read)</source>
        <translation>Spuren: unbekannt (die Datei ist nicht lesbar)</translation>
    </message>
    <message>
        <source> Number</source>
        <translation> Nummer</translation>
    </message>
    <message>
        <source>  File path</source>
        <translation>  Dateipfad</translation>
    </message>
    <message>
        <source>   Duration</source>
        <translation>   Dauer</translation>
    </message>
    <message>
        <source>Content</source>
        <translation>Inhalt</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Über</translation>
    </message>
    <message>
        <source>Home page</source>
        <translation>Startseite</translation>
    </message>
    <message>
        <source>Tip of the Day...</source>
        <translation>Tipp des Tages...</translation>
    </message>
    <message>
        <source>Add divx files to list</source>
        <translation>Videodateien zur Liste hinzufügen</translation>
    </message>
    <message>
        <source>Remove divx file from list</source>
        <translation>Videodatei aus der Liste entfernen</translation>
    </message>
    <message>
        <source>Move up</source>
        <translation>Nach oben</translation>
    </message>
    <message>
        <source>Move down</source>
        <translation>Nach unten</translation>
    </message>
    <message>
        <source>Play/Pause</source>
        <translation>Wiedergabe/Pause</translation>
    </message>
    <message>
        <source>Tracks...</source>
        <translation>Spuren...</translation>
    </message>
    <message>
        <source>Track languages...</source>
        <translation>Spursprachen...</translation>
    </message>
    <message>
        <source>&amp;About Vobrisk...</source>
        <translation>&amp;Über Vobrisk...</translation>
    </message>
    <message>
        <source>
(file not found)</source>
        <translation>
(Datei nicht gefunden)</translation>
    </message>
    <message>
        <source>Preview...</source>
        <translation>Vorschau...</translation>
    </message>
    <message>
        <source>The settings could not be saved in %1; the changes made in this session are lost.</source>
        <translation>Die Einstellungen ließen sich nicht in %1 speichern; die Änderungen dieser Sitzung gehen verloren.</translation>
    </message>
    <message>
        <source>Options...</source>
        <translation>Optionen...</translation>
    </message>
    <message>
        <source>Disc size, verify, write speed, simulation, eject and copies</source>
        <translation>Disc-Größe, Prüfen, Schreibgeschwindigkeit, Simulation, Auswerfen und Kopien</translation>
    </message>
    <message>
        <source>Film 4 % faster</source>
        <translation>Film 4 % schneller</translation>
    </message>
    <message>
        <source>Film speed on PAL discs: 4 % faster with the sound&apos;s pitch kept (subtitles and chapters follow); off keeps the film&apos;s length with a frame repeated each second</source>
        <translation>Filmtempo auf PAL-Discs: 4 % schneller bei gleicher Tonhöhe (Untertitel und Kapitel folgen); aus behält die Länge des Films und wiederholt jede Sekunde ein Bild</translation>
    </message>
    <message>
        <source>Convert divx files to DVD movie,and burn it to disc</source>
        <translation>Videodateien in einen DVD-Film umwandeln und auf Disc brennen</translation>
    </message>
    <message>
        <source>Convert divx files to DVD movie,and save it to hard disk</source>
        <translation>Videodateien in einen DVD-Film umwandeln und auf der Festplatte speichern</translation>
    </message>
    <message>
        <source>Burn hard disk DVD movie to blank disc</source>
        <translation>DVD-Film von der Festplatte auf einen Rohling brennen</translation>
    </message>
    <message>
        <source>About,help,home page,tip of the day.</source>
        <translation>Info, Hilfe, Startseite, Tipp des Tages.</translation>
    </message>
    <message>
        <source>Add divx files to the list</source>
        <translation>Videodateien zur Liste hinzufügen</translation>
    </message>
    <message>
        <source>Remove the selected divx file</source>
        <translation>Gewählte Videodatei entfernen</translation>
    </message>
    <message>
        <source>Move the selected divx file up</source>
        <translation>Gewählte Videodatei nach oben</translation>
    </message>
    <message>
        <source>Move the selected divx file down</source>
        <translation>Gewählte Videodatei nach unten</translation>
    </message>
    <message>
        <source>Do you want to quit Vobrisk?</source>
        <translation>Möchten Sie Vobrisk beenden?</translation>
    </message>
    <message>
        <source>The menu as the disc shows it; its design, picture, music and motion are chosen there</source>
        <translation>Das Menü, wie die Disc es zeigt; dort werden Design, Bild, Musik und Bewegung gewählt</translation>
    </message>
    <message>
        <source>The title&apos;s name on the DVD menu</source>
        <translation>Der Name des Titels im DVD-Menü</translation>
    </message>
</context>
<context>
    <name>vobrisk::ui::CMenuPreviewDialog</name>
    <message>
        <source>DVD menu preview</source>
        <translation>Vorschau des DVD-Menüs</translation>
    </message>
    <message>
        <source>Drawing the menu page...</source>
        <translation>Menüseite wird gezeichnet...</translation>
    </message>
    <message>
        <source>Cannot draw the menu page: %1</source>
        <translation>Die Menüseite lässt sich nicht zeichnen: %1</translation>
    </message>
    <message>
        <source>Cannot read a picture from %1; its button shows a plain panel.</source>
        <translation>Aus %1 lässt sich kein Bild lesen; seine Schaltfläche zeigt eine leere Fläche.</translation>
    </message>
    <message>
        <source>The menu&apos;s design</source>
        <translation>Das Design des Menüs</translation>
    </message>
    <message>
        <source>Picture...</source>
        <translation>Bild...</translation>
    </message>
    <message>
        <source>Remove picture</source>
        <translation>Bild entfernen</translation>
    </message>
    <message>
        <source>A picture of your own behind the menu, filling the screen in its own shape</source>
        <translation>Ein eigenes Bild hinter dem Menü, das den Bildschirm in seiner eigenen Form füllt</translation>
    </message>
    <message>
        <source>Pictures (*.jpg *.jpeg *.png *.bmp *.webp);;All files (*)</source>
        <translation>Bilder (*.jpg *.jpeg *.png *.bmp *.webp);;Alle Dateien (*)</translation>
    </message>
    <message>
        <source>Music...</source>
        <translation>Musik...</translation>
    </message>
    <message>
        <source>Remove music</source>
        <translation>Musik entfernen</translation>
    </message>
    <message>
        <source>Music the menu plays in a loop of 20 seconds</source>
        <translation>Musik, die das Menü in einer Schleife von 20 Sekunden spielt</translation>
    </message>
    <message>
        <source>Sound (*.mp3 *.ogg *.flac *.wav *.m4a *.aac *.opus);;All files (*)</source>
        <translation>Ton (*.mp3 *.ogg *.flac *.wav *.m4a *.aac *.opus);;Alle Dateien (*)</translation>
    </message>
    <message>
        <source>Moving pictures</source>
        <translation>Bewegte Bilder</translation>
    </message>
    <message>
        <source>The titles&apos; pictures move and the menu plays in a loop</source>
        <translation>Die Bilder der Titel bewegen sich und das Menü läuft in einer Schleife</translation>
    </message>
    <message>
        <source>This button plays every title.</source>
        <translation>Diese Schaltfläche spielt alle Titel ab.</translation>
    </message>
    <message>
        <source>This button plays its title or chapter.</source>
        <translation>Diese Schaltfläche spielt ihren Titel oder ihr Kapitel ab.</translation>
    </message>
    <message>
        <source>Chapter every</source>
        <translation>Kapitel alle</translation>
    </message>
    <message>
        <source> min</source>
        <translation> Min.</translation>
    </message>
    <message>
        <source>Where a file has no chapter marks of its own, a chapter every so many minutes</source>
        <translation>Wo eine Datei keine eigenen Kapitelmarken hat, ein Kapitel alle so viele Minuten</translation>
    </message>
    <message>
        <source>First play</source>
        <translation>Zuerst abspielen</translation>
    </message>
    <message>
        <source>The menu</source>
        <translation>Das Menü</translation>
    </message>
    <message>
        <source>The first title</source>
        <translation>Den ersten Titel</translation>
    </message>
    <message>
        <source>What the disc shows when it is put in the player</source>
        <translation>Was die Disc zeigt, wenn sie in den Player gelegt wird</translation>
    </message>
</context>
<context>
    <name>vobrisk::ui::CProgressDialog</name>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>vobrisk::ui::CRecorderBox</name>
    <message>
        <source>&amp;Refresh recorder list</source>
        <translation>Brennerliste &amp;aktualisieren</translation>
    </message>
</context>
<context>
    <name>vobrisk::ui::CTipDialog</name>
    <message>
        <source>Tip of the Day</source>
        <translation>Tipp des Tages</translation>
    </message>
    <message>
        <source>&amp;Show Tips on StartUp</source>
        <translation>Tipps beim &amp;Start zeigen</translation>
    </message>
    <message>
        <source>&amp;Next Tip</source>
        <translation>&amp;Nächster Tipp</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Schließen</translation>
    </message>
    <message>
        <source>Tips file does not exist in the prescribed directory</source>
        <translation>Die Tippdatei fehlt im vorgesehenen Ordner</translation>
    </message>
    <message>
        <source>Trouble reading the tips file</source>
        <translation>Die Tippdatei lässt sich nicht lesen</translation>
    </message>
    <message>
        <source>Did you know...</source>
        <translation>Wussten Sie schon...</translation>
    </message>
    <message>
        <source>tips.txt</source>
        <translation>tips_de.txt</translation>
    </message>
</context>
<context>
    <name>DiscMeter</name>
    <message>
        <source>%1 min</source>
        <translation>%1 Min.</translation>
    </message>
    <message>
        <source>, too long for one disc</source>
        <translation>, zu lang für eine Disc</translation>
    </message>
    <message>
        <source>, needs a dual-layer disc</source>
        <translation>, braucht eine Dual-Layer-Disc</translation>
    </message>
    <message>
        <source>, too long for the disc chosen</source>
        <translation>, zu lang für die gewählte Disc</translation>
    </message>
    <message>
        <source>, needs a larger disc</source>
        <translation>, braucht eine größere Disc</translation>
    </message>
</context>
<context>
    <name>Hyperlink</name>
    <message>
        <source>The operating system is out
of memory or resources.</source>
        <translation>Dem Betriebssystem fehlen
Speicher oder Ressourcen.</translation>
    </message>
    <message>
        <source>The specified file was not found.</source>
        <translation>Die angegebene Datei wurde nicht gefunden.</translation>
    </message>
    <message>
        <source>The specified path was not found.</source>
        <translation>Der angegebene Pfad wurde nicht gefunden.</translation>
    </message>
    <message>
        <source>The operating system denied
access to the specified file.</source>
        <translation>Das Betriebssystem verweigert
den Zugriff auf die angegebene Datei.</translation>
    </message>
    <message>
        <source>There was not enough memory to complete the operation.</source>
        <translation>Für den Vorgang war nicht genug Speicher frei.</translation>
    </message>
    <message>
        <source>The .EXE file is invalid
(non-Win32 .EXE or error in .EXE image).</source>
        <translation>Die .EXE-Datei ist ungültig
(keine Win32-.EXE oder Fehler im .EXE-Abbild).</translation>
    </message>
    <message>
        <source>A sharing violation occurred. </source>
        <translation>Es trat eine Freigabeverletzung auf. </translation>
    </message>
    <message>
        <source>The filename association is
incomplete or invalid.</source>
        <translation>Die Dateizuordnung ist
unvollständig oder ungültig.</translation>
    </message>
    <message>
        <source>The DDE transaction could not
be completed because the request timed out.</source>
        <translation>Die DDE-Transaktion konnte nicht
abgeschlossen werden, weil die Anfrage zu lange dauerte.</translation>
    </message>
    <message>
        <source>The DDE transaction failed.</source>
        <translation>Die DDE-Transaktion ist fehlgeschlagen.</translation>
    </message>
    <message>
        <source>The DDE transaction could not
be completed because other DDE transactions
were being processed.</source>
        <translation>Die DDE-Transaktion konnte nicht
abgeschlossen werden, weil andere DDE-Transaktionen
in Arbeit waren.</translation>
    </message>
    <message>
        <source>There is no application associated
with the given filename extension.</source>
        <translation>Der angegebenen Dateiendung ist
kein Programm zugeordnet.</translation>
    </message>
    <message>
        <source>The specified dynamic-link library was not found.</source>
        <translation>Die angegebene dynamische Bibliothek wurde nicht gefunden.</translation>
    </message>
    <message>
        <source>Unknown Error (%1) occurred.</source>
        <translation>Unbekannter Fehler (%1).</translation>
    </message>
    <message>
        <source>Unable to open hyperlink:

</source>
        <translation>Der Link lässt sich nicht öffnen:

</translation>
    </message>
</context>
<context>
    <name>ImageFile</name>
    <message>
        <source>Disc image file (ISO)</source>
        <translation>Disc-Abbilddatei (ISO)</translation>
    </message>
    <message>
        <source>Disc image files (*.iso *.ISO)</source>
        <translation>Disc-Abbilddateien (*.iso *.ISO)</translation>
    </message>
</context>
<context>
    <name>Jobs</name>
    <message>
        <source>Disc image file (ISO)</source>
        <translation>Disc-Abbilddatei (ISO)</translation>
    </message>
    <message>
        <source>Use space %d.%01d%%</source>
        <translation>Belegt %d,%01d %%</translation>
    </message>
    <message>
        <source>Step 1 of %d, Convert divx files to vob files</source>
        <translation>Schritt 1 von %d: Videodateien umwandeln</translation>
    </message>
    <message>
        <source>Step 2 of %d, Generate dvd movie</source>
        <translation>Schritt 2 von %d: DVD-Film erstellen</translation>
    </message>
    <message>
        <source>Step 3 of %d, Fixing dvd movie</source>
        <translation>Schritt 3 von %d: DVD-Film fertigstellen</translation>
    </message>
    <message>
        <source>Step 4 of 4,Burning DVD...</source>
        <translation>Schritt 4 von 4: DVD wird gebrannt...</translation>
    </message>
    <message>
        <source>Burning DVD...</source>
        <translation>DVD wird gebrannt...</translation>
    </message>
    <message>
        <source>Blanking...</source>
        <translation>Disc wird gelöscht...</translation>
    </message>
    <message>
        <source>Burning...</source>
        <translation>Wird gebrannt...</translation>
    </message>
    <message>
        <source>Total time:%s;Elapsed time:%s;Finished %d.%01d%%</source>
        <translation>Gesamtzeit: %s; vergangen: %s; fertig: %d,%01d %%</translation>
    </message>
    <message>
        <source>Generate dvd movie...%d%%</source>
        <translation>DVD-Film wird erstellt... %d %%</translation>
    </message>
    <message>
        <source>Fixing dvd movie...%d%%</source>
        <translation>DVD-Film wird fertiggestellt... %d %%</translation>
    </message>
    <message>
        <source>Writing data,finished %d%% </source>
        <translation>Daten werden geschrieben, %d %% fertig</translation>
    </message>
    <message>
        <source>Writing data,finished 100%</source>
        <translation>Daten geschrieben, 100 % fertig</translation>
    </message>
    <message>
        <source>Cancel processing...</source>
        <translation>Wird abgebrochen...</translation>
    </message>
    <message>
        <source>Mission accomplished! Total Time:%s</source>
        <translation>Fertig! Gesamtzeit: %s</translation>
    </message>
    <message>
        <source>No file in the list</source>
        <translation>Keine Datei in der Liste</translation>
    </message>
    <message>
        <source>No DVD recorder found!</source>
        <translation>Kein DVD-Brenner gefunden!</translation>
    </message>
    <message>
        <source>No item was selected!</source>
        <translation>Kein Eintrag ausgewählt!</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Warnung</translation>
    </message>
    <message>
        <source>Do you really want to stop?</source>
        <translation>Wirklich abbrechen?</translation>
    </message>
    <message>
        <source>Select a temporary folder</source>
        <translation>Arbeitsordner wählen</translation>
    </message>
    <message>
        <source>Fail to convert %s</source>
        <translation>%s ließ sich nicht umwandeln</translation>
    </message>
    <message>
        <source>Fail to generate dvd movie</source>
        <translation>Der DVD-Film ließ sich nicht erstellen</translation>
    </message>
    <message>
        <source>Fail to create tmp folder %s</source>
        <translation>Der Arbeitsordner %s ließ sich nicht anlegen</translation>
    </message>
    <message>
        <source>Found vob or ifo files in %s path %s,delete all of them?</source>
        <translation>Im %s-Ordner %s liegen VOB- oder IFO-Dateien. Alle löschen?</translation>
    </message>
    <message>
        <source>The list holds at most %d files; %s was not added</source>
        <translation>Die Liste fasst höchstens %d Dateien; %s wurde nicht hinzugefügt</translation>
    </message>
    <message>
        <source>Cannot read %s: it has no duration or picture size and was not added</source>
        <translation>%s ist nicht lesbar: ohne Dauer oder Bildgröße wurde die Datei nicht hinzugefügt</translation>
    </message>
    <message>
        <source>The DVD label is empty: type a name for the movie folder</source>
        <translation>Der DVD-Name ist leer: geben Sie einen Namen für den Filmordner ein</translation>
    </message>
    <message>
        <source>No disc in the writer,please insert a blank disc to the writer,and then press &apos;OK&apos;</source>
        <translation>Keine Disc im Brenner. Bitte legen Sie einen Rohling ein und drücken Sie dann „OK“</translation>
    </message>
    <message>
        <source>Output DVD movie is larger than 4.7G, please insert a 8.5G disc, and then press &apos;OK&apos;</source>
        <translation>Der DVD-Film ist größer als 4,7 GB. Bitte legen Sie eine 8,5-GB-Disc ein und drücken Sie dann „OK“</translation>
    </message>
    <message>
        <source>DVD source is too large to fit on one disc.</source>
        <translation>Der DVD-Film passt nicht auf eine Disc.</translation>
    </message>
    <message>
        <source>The disc image %s was kept as it was</source>
        <translation>Das Disc-Abbild %s blieb unverändert</translation>
    </message>
    <message>
        <source>file %d of %d, time left %s</source>
        <translation>Datei %d von %d, noch %s</translation>
    </message>
    <message>
        <source>file %d of %d</source>
        <translation>Datei %d von %d</translation>
    </message>
    <message>
        <source>time left %s</source>
        <translation>noch %s</translation>
    </message>
    <message>
        <source>Stopped</source>
        <translation>Abgebrochen</translation>
    </message>
    <message>
        <source>Verifying...</source>
        <translation>Wird geprüft...</translation>
    </message>
    <message>
        <source>Verifying DVD...</source>
        <translation>DVD wird geprüft...</translation>
    </message>
    <message>
        <source>Verifying data,finished %lld%% </source>
        <translation>Daten werden geprüft, %lld %% fertig</translation>
    </message>
    <message>
        <source>Verifying data,finished 100%</source>
        <translation>Daten geprüft, 100 % fertig</translation>
    </message>
    <message>
        <source>copy %d of %d</source>
        <translation>Kopie %d von %d</translation>
    </message>
    <message>
        <source>buffer %d%%</source>
        <translation>Puffer %d %%</translation>
    </message>
    <message>
        <source>DVD-5 (4.7 GB)</source>
        <translation>DVD-5 (4,7 GB)</translation>
    </message>
    <message>
        <source>DVD-9 (8.5 GB)</source>
        <translation>DVD-9 (8,5 GB)</translation>
    </message>
    <message>
        <source>mini DVD (1.4 GB)</source>
        <translation>Mini-DVD (1,4 GB)</translation>
    </message>
    <message>
        <source>custom (%.2f GB)</source>
        <translation>eigene (%.2f GB)</translation>
    </message>
    <message>
        <source>a disc size is dvd5, dvd9, mini or a size such as 4.3G or 4300M, not %s</source>
        <translation>eine Disc-Größe ist dvd5, dvd9, mini oder eine Größe wie 4.3G oder 4300M, nicht %s</translation>
    </message>
    <message>
        <source>a custom disc size lies between 10M and 8.5G, not %s</source>
        <translation>eine eigene Disc-Größe liegt zwischen 10M und 8.5G, nicht %s</translation>
    </message>
    <message>
        <source>Another job is using the folder %s; wait until it ends, or choose another folder</source>
        <translation>Ein anderer Auftrag verwendet den Ordner %s; warten Sie, bis er endet, oder wählen Sie einen anderen Ordner</translation>
    </message>
    <message>
        <source>Cannot write in %s: %s</source>
        <translation>In %s kann nicht geschrieben werden: %s</translation>
    </message>
    <message>
        <source>Cannot lock %s: it keeps being replaced</source>
        <translation>%s lässt sich nicht sperren: die Datei wird ständig ersetzt</translation>
    </message>
    <message>
        <source>Cannot lock %s: %s</source>
        <translation>%s lässt sich nicht sperren: %s</translation>
    </message>
    <message>
        <source>A job that ended without cleaning up (process %d) left these in %s, %.1f MB in all:%s
Remove them?</source>
        <translation>Ein Auftrag, der ohne Aufräumen endete (Prozess %d), hat dies in %s hinterlassen, %.1f MB insgesamt:%s
Entfernen?</translation>
    </message>
    <message>
        <source>The DVD movie was kept in %s; &quot;HD to DVD&quot; burns it again</source>
        <translation>Der DVD-Film wurde in %s aufbewahrt; „HD auf DVD“ brennt ihn erneut</translation>
    </message>
    <message>
        <source>%s lies in %sVIDEO_TS, which this job writes; move it or choose another folder or label</source>
        <translation>%s liegt in %sVIDEO_TS, das dieser Auftrag schreibt; verschieben Sie die Datei oder wählen Sie einen anderen Ordner oder Namen</translation>
    </message>
    <message>
        <source>Fail to start the burning library: %s</source>
        <translation>Die Brennbibliothek ließ sich nicht starten: %s</translation>
    </message>
    <message>
        <source>Cannot write the disc image: %s</source>
        <translation>Das Disc-Abbild lässt sich nicht schreiben: %s</translation>
    </message>
    <message>
        <source>Cannot write the disc image %s
%s</source>
        <translation>Das Disc-Abbild %s lässt sich nicht schreiben
%s</translation>
    </message>
    <message>
        <source>The file %s already exists. Replace it?</source>
        <translation>Die Datei %s gibt es schon. Ersetzen?</translation>
    </message>
    <message>
        <source>Disc is not empty or rewritable,please insert an empty disc or a rewitable disc,and then press &apos;OK&apos;</source>
        <translation>Die Disc ist weder leer noch wiederbeschreibbar. Bitte legen Sie eine leere oder wiederbeschreibbare Disc ein und drücken Sie dann „OK“</translation>
    </message>
    <message>
        <source>Disc is not empty or rewritable,please insert a 8.5G empty or rewitable disc,and then press &apos;OK&apos;</source>
        <translation>Die Disc ist weder leer noch wiederbeschreibbar. Bitte legen Sie eine leere oder wiederbeschreibbare 8,5-GB-Disc ein und drücken Sie dann „OK“</translation>
    </message>
    <message>
        <source>Copy %d of %d is written. Insert the next blank disc, and then press &apos;OK&apos;</source>
        <translation>Kopie %d von %d ist geschrieben. Legen Sie den nächsten Rohling ein und drücken Sie dann „OK“</translation>
    </message>
    <message>
        <source>The %s in the recorder (volume &quot;%s&quot;) holds data. Erase it and write the movie?</source>
        <translation>Die %s im Brenner (Datenträger „%s“) enthält Daten. Löschen und den Film schreiben?</translation>
    </message>
    <message>
        <source>The %s in the recorder holds data. Erase it and write the movie?</source>
        <translation>Die %s im Brenner enthält Daten. Löschen und den Film schreiben?</translation>
    </message>
    <message>
        <source>The written disc does not match the movie folder: %s</source>
        <translation>Die geschriebene Disc stimmt nicht mit dem Filmordner überein: %s</translation>
    </message>
    <message>
        <source>Track-At-Once is unsupported!!!</source>
        <translation>Track-At-Once wird nicht unterstützt!</translation>
    </message>
    <message>
        <source>DVD source is too large for the disc: it takes at least %llu sectors and a %s disc holds %llu; choose a larger disc.</source>
        <translation>Der DVD-Film ist zu groß für die Disc: er braucht mindestens %llu Sektoren, und eine %s-Disc fasst %llu; wählen Sie eine größere Disc.</translation>
    </message>
    <message>
        <source>The list plays %s; even at the lowest video rate that is about %lld sectors, more than the %lld sectors of a dual-layer DVD; remove files from the list</source>
        <translation>Die Liste läuft %s; selbst mit der niedrigsten Videorate sind das etwa %lld Sektoren, mehr als die %lld Sektoren einer Dual-Layer-DVD; entfernen Sie Dateien aus der Liste</translation>
    </message>
    <message>
        <source>The list plays %s; even at the lowest video rate that is about %lld sectors, more than the %lld sectors of the %s disc chosen; choose DVD-9 (8.5 GB) as the disc size or remove files from the list</source>
        <translation>Die Liste läuft %s; selbst mit der niedrigsten Videorate sind das etwa %lld Sektoren, mehr als die %lld Sektoren der gewählten %s-Disc; wählen Sie DVD-9 (8,5 GB) als Disc-Größe oder entfernen Sie Dateien aus der Liste</translation>
    </message>
    <message>
        <source>The list plays %s min, more than a single-layer disc holds at full quality. Make the movie for a DVD-9 (8.5 GB) dual-layer disc?
(No keeps the %s disc at a lower video rate.)</source>
        <translation>Die Liste läuft %s Min., mehr als eine Single-Layer-Disc in voller Qualität fasst. Den Film für eine Dual-Layer-Disc DVD-9 (8,5 GB) erstellen?
(Nein behält die %s-Disc mit niedrigerer Videorate.)</translation>
    </message>
    <message>
        <source>The disk holding %s is too full for this list: it needs about %lld MB for the converted files and the DVD movie, and %lld MB are free; free some space or choose another folder</source>
        <translation>Das Laufwerk mit %s ist zu voll für diese Liste: die umgewandelten Dateien und der DVD-Film brauchen etwa %lld MB, frei sind %lld MB; schaffen Sie Platz oder wählen Sie einen anderen Ordner</translation>
    </message>
    <message>
        <source>A disc with a menu holds 1 to %s titles, one per file; the list has %s files: remove some, or turn the DVD menu off</source>
        <translation>Eine Disc mit Menü fasst 1 bis %s Titel, einen je Datei; die Liste hat %s Dateien: entfernen Sie einige oder schalten Sie das DVD-Menü aus</translation>
    </message>
    <message>
        <source>%s is no longer there; put it back or remove it from the list</source>
        <translation>%s ist nicht mehr da; legen Sie die Datei zurück oder entfernen Sie sie aus der Liste</translation>
    </message>
    <message>
        <source>Cannot read the tracks of %s</source>
        <translation>Die Spuren von %s lassen sich nicht lesen</translation>
    </message>
    <message>
        <source>%s is not a file on this computer and was not added</source>
        <translation>%s ist keine Datei auf diesem Computer und wurde nicht hinzugefügt</translation>
    </message>
    <message>
        <source>%s holds no video file and was not added</source>
        <translation>%s enthält keine Videodatei und wurde nicht hinzugefügt</translation>
    </message>
    <message>
        <source>%s left</source>
        <translation>noch %s</translation>
    </message>
    <message>
        <source>warning</source>
        <translation>Warnung</translation>
    </message>
    <message>
        <source>%s comes out %.1f s long, but its header gives %.1f s (a damaged or partly downloaded file).
Use the shorter file anyway?</source>
        <translation>%s wird %.1f s lang, aber der Dateikopf nennt %.1f s (eine beschädigte oder unvollständig heruntergeladene Datei).
Die kürzere Datei trotzdem verwenden?</translation>
    </message>
    <message>
        <source>%s was not added: it is not a video file that can be read</source>
        <translation>%s wurde nicht hinzugefügt: es ist keine lesbare Videodatei</translation>
    </message>
    <message>
        <source>%s was not added: it holds no video</source>
        <translation>%s wurde nicht hinzugefügt: die Datei enthält kein Video</translation>
    </message>
    <message>
        <source>%s was not added: its video is in a form that cannot be decoded</source>
        <translation>%s wurde nicht hinzugefügt: das Video liegt in einer Form vor, die sich nicht dekodieren lässt</translation>
    </message>
    <message>
        <source>The movie folder %s is longer than %zu characters; choose a shorter folder or label</source>
        <translation>Der Filmordner %s ist länger als %zu Zeichen; wählen Sie einen kürzeren Ordner oder Namen</translation>
    </message>
    <message>
        <source>The path %s is longer than %zu characters; choose a shorter folder or rename the file</source>
        <translation>Der Pfad %s ist länger als %zu Zeichen; wählen Sie einen kürzeren Ordner oder benennen Sie die Datei um</translation>
    </message>
    <message>
        <source>The path %s is longer than %zu characters; rename the file</source>
        <translation>Der Pfad %s ist länger als %zu Zeichen; benennen Sie die Datei um</translation>
    </message>
    <message>
        <source>The disk holding %s is too full for the disc image: it needs about %lld MB with the converted files and the DVD movie, and %lld MB are free; free some space or write the image elsewhere</source>
        <translation>Das Laufwerk mit %s ist zu voll für das Disc-Abbild: mit den umgewandelten Dateien und dem DVD-Film braucht es etwa %lld MB, frei sind %lld MB; schaffen Sie Platz oder schreiben Sie das Abbild anderswohin</translation>
    </message>
    <message>
        <source>The disk holding %s is too full for the disc image: it needs about %lld MB, and %lld MB are free; free some space or write the image elsewhere</source>
        <translation>Das Laufwerk mit %s ist zu voll für das Disc-Abbild: es braucht etwa %lld MB, frei sind %lld MB; schaffen Sie Platz oder schreiben Sie das Abbild anderswohin</translation>
    </message>
    <message>
        <source>Cannot write the disc image: %s is a folder; name the file to write</source>
        <translation>Das Disc-Abbild lässt sich nicht schreiben: %s ist ein Ordner; geben Sie den Namen der Datei an</translation>
    </message>
    <message>
        <source>Cannot write the disc image: %s is a device, pipe or socket, not a file; name a regular file to write</source>
        <translation>Das Disc-Abbild lässt sich nicht schreiben: %s ist ein Gerät, eine Pipe oder ein Socket, keine Datei; geben Sie eine normale Datei an</translation>
    </message>
    <message>
        <source>Cannot write the disc image: %s is the input %s; choose another output file</source>
        <translation>Das Disc-Abbild lässt sich nicht schreiben: %s ist die Eingabe %s; wählen Sie eine andere Zieldatei</translation>
    </message>
    <message>
        <source>Cannot write the disc image: %s lies inside %s, which is read to make it; choose a file outside that folder</source>
        <translation>Das Disc-Abbild lässt sich nicht schreiben: %s liegt in %s, das dafür gelesen wird; wählen Sie eine Datei außerhalb dieses Ordners</translation>
    </message>
    <message>
        <source>The DVD label &quot;%s&quot; cannot be used: it names a folder that already exists; choose a name</source>
        <translation>Der DVD-Name „%s“ ist nicht möglich: er bezeichnet einen Ordner, den es schon gibt; wählen Sie einen Namen</translation>
    </message>
    <message>
        <source>The DVD label &quot;%s&quot; cannot be used: a label is one folder name and may not contain &apos;/&apos;</source>
        <translation>Der DVD-Name „%s“ ist nicht möglich: ein Name ist ein einzelner Ordnername und darf kein „/“ enthalten</translation>
    </message>
    <message>
        <source>The DVD label &quot;%s&quot; cannot be used: it contains a control character</source>
        <translation>Der DVD-Name „%s“ ist nicht möglich: er enthält ein Steuerzeichen</translation>
    </message>
    <message>
        <source>The DVD label &quot;%s&quot; cannot be used: it is longer than %s bytes</source>
        <translation>Der DVD-Name „%s“ ist nicht möglich: er ist länger als %s Bytes</translation>
    </message>
    <message>
        <source>Could not find file %s</source>
        <translation>Die Datei %s wurde nicht gefunden</translation>
    </message>
    <message>
        <source>%s is a folder, not a file of the DVD movie</source>
        <translation>%s ist ein Ordner, keine Datei des DVD-Films</translation>
    </message>
    <message>
        <source>%s is a named pipe, not a file of the DVD movie</source>
        <translation>%s ist eine benannte Pipe, keine Datei des DVD-Films</translation>
    </message>
    <message>
        <source>%s is a device or special file, not a file of the DVD movie</source>
        <translation>%s ist ein Gerät oder eine Spezialdatei, keine Datei des DVD-Films</translation>
    </message>
    <message>
        <source>No cell of the movie starts where a dual-layer disc of %u sectors can change layers (sectors %llu to %llu); add or remove a file so that a chapter starts there</source>
        <translation>Keine Zelle des Films beginnt dort, wo eine Dual-Layer-Disc mit %u Sektoren die Schicht wechseln kann (Sektoren %llu bis %llu); fügen Sie eine Datei hinzu oder entfernen Sie eine, damit dort ein Kapitel beginnt</translation>
    </message>
    <message>
        <source>Writting failed, exception %ld, status %ld, text &apos;%s&apos;
</source>
        <translation>Schreiben fehlgeschlagen, Ausnahme %ld, Status %ld, Text „%s“
</translation>
    </message>
    <message>
        <source>Blank disc failed, exception %ld, status %ld, text &apos;%s&apos;
</source>
        <translation>Löschen der Disc fehlgeschlagen, Ausnahme %ld, Status %ld, Text „%s“
</translation>
    </message>
    <message>
        <source>Closing disc failed, exception %ld, status %ld, text &apos;%s&apos;
</source>
        <translation>Abschließen der Disc fehlgeschlagen, Ausnahme %ld, Status %ld, Text „%s“
</translation>
    </message>
</context>
<context>
    <name>Tracks</name>
    <message>
        <source>none</source>
        <translation>keine</translation>
    </message>
    <message>
        <source>Audio: </source>
        <translation>Ton: </translation>
    </message>
    <message>
        <source> · Subtitles: </source>
        <translation> · Untertitel: </translation>
    </message>
    <message>
        <source>mono</source>
        <translation>Mono</translation>
    </message>
    <message>
        <source>stereo</source>
        <translation>Stereo</translation>
    </message>
    <message>
        <source>Audio %1: %2 (stream %3)</source>
        <translation>Ton %1: %2 (Datenstrom %3)</translation>
    </message>
    <message>
        <source>Subtitle %1: %2</source>
        <translation>Untertitel %1: %2</translation>
    </message>
    <message>
        <source>Subtitle %1: %2 %3 (stream %4)</source>
        <translation>Untertitel %1: %2 %3 (Datenstrom %4)</translation>
    </message>
    <message>
        <source>pictures</source>
        <translation>Bilder</translation>
    </message>
    <message>
        <source>text</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>, default</source>
        <translation>, Standard</translation>
    </message>
    <message>
        <source>, forced</source>
        <translation>, erzwungen</translation>
    </message>
    <message>
        <source>Tracks</source>
        <translation>Spuren</translation>
    </message>
    <message>
        <source>Audio</source>
        <translation>Ton</translation>
    </message>
    <message>
        <source>Subtitles</source>
        <translation>Untertitel</translation>
    </message>
    <message>
        <source>The file gives no language: type its ISO 639 code, e.g. en or eng</source>
        <translation>Die Datei nennt keine Sprache: geben Sie ihren ISO-639-Code ein, z. B. de oder deu</translation>
    </message>
    <message>
        <source> language</source>
        <translation> Sprache</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Keine</translation>
    </message>
    <message>
        <source>Keep at least one audio track: the disc needs its sound</source>
        <translation>Behalten Sie mindestens eine Tonspur: die Disc braucht Ton</translation>
    </message>
    <message>
        <source>Track languages</source>
        <translation>Spursprachen</translation>
    </message>
    <message>
        <source>every track, e.g. en,de</source>
        <translation>jede Spur, z. B. de,en</translation>
    </message>
    <message>
        <source>every track, e.g. fr, or none</source>
        <translation>jede Spur, z. B. fr, oder none</translation>
    </message>
    <message>
        <source>&amp;Audio:</source>
        <translation>&amp;Ton:</translation>
    </message>
    <message>
        <source>&amp;Subtitles:</source>
        <translation>&amp;Untertitel:</translation>
    </message>
    <message>
        <source>“%1” is not a list of languages such as fr,en, nor none</source>
        <translation>„%1“ ist weder eine Sprachliste wie fr,en noch none</translation>
    </message>
</context>
</TS>
