<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr">
<context>
    <name>vobrisk::ui::CAboutDialog</name>
    <message>
        <source>About Vobrisk</source>
        <translation>À propos de Vobrisk</translation>
    </message>
    <message>
        <source>Home page</source>
        <translation>Site web</translation>
    </message>
    <message>
        <source>Technical support</source>
        <translation>Assistance</translation>
    </message>
    <message>
        <source>Vobrisk is free software: you may share and change it under the GNU General Public License, version 3 or (at your option) any later version (GPL-3.0-or-later). It comes with no warranty.</source>
        <translation>Vobrisk est un logiciel libre : vous pouvez le redistribuer et le modifier selon la GNU General Public License, version 3 ou (à votre choix) toute version ultérieure (GPL-3.0-or-later). Il est fourni sans aucune garantie.</translation>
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
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Convert divx files to DVD movie and save to hard disk</source>
        <translation>Convertir les fichiers vidéo en film DVD et l&apos;enregistrer sur le disque dur</translation>
    </message>
    <message>
        <source>DVD movie output folder</source>
        <translation>Dossier de sortie du film DVD</translation>
    </message>
    <message>
        <source>Select a output folder</source>
        <translation>Choisir un dossier de sortie</translation>
    </message>
    <message>
        <source>Burn hard disk DVD movie to blank disc</source>
        <translation>Graver un film DVD du disque dur sur un disque vierge</translation>
    </message>
    <message>
        <source>hard disk DVD movie folder</source>
        <translation>dossier du film DVD sur le disque dur</translation>
    </message>
    <message>
        <source>Select a source DVD image folder</source>
        <translation>Choisir le dossier du film DVD</translation>
    </message>
</context>
<context>
    <name>vobrisk::ui::CHelpViewer</name>
    <message>
        <source>&amp;Contents</source>
        <translation>&amp;Sommaire</translation>
    </message>
    <message>
        <source>&amp;Back</source>
        <translation>&amp;Précédent</translation>
    </message>
    <message>
        <source>&amp;Forward</source>
        <translation>&amp;Suivant</translation>
    </message>
    <message>
        <source>Vobrisk Help</source>
        <translation>Aide de Vobrisk</translation>
    </message>
    <message>
        <source>Vobrisk Help - </source>
        <translation>Aide de Vobrisk - </translation>
    </message>
</context>
<context>
    <name>vobrisk::ui::CMainDialog</name>
    <message>
        <source>Divx to DVD</source>
        <translation>Vidéo en DVD</translation>
    </message>
    <message>
        <source>Divx to HD</source>
        <translation>Vidéo en HD</translation>
    </message>
    <message>
        <source>HD to DVD</source>
        <translation>HD en DVD</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Aide</translation>
    </message>
    <message>
        <source>Use space</source>
        <translation>Espace utilisé</translation>
    </message>
    <message>
        <source>TV mode</source>
        <translation>Norme</translation>
    </message>
    <message>
        <source>Aspect ratio</source>
        <translation>Format</translation>
    </message>
    <message>
        <source>DVD recorder</source>
        <translation>Graveur</translation>
    </message>
    <message>
        <source>Temporary folder</source>
        <translation>Dossier temp.</translation>
    </message>
    <message>
        <source>DVD label</source>
        <translation>Nom du DVD</translation>
    </message>
    <message>
        <source>Delete tmp files</source>
        <translation>Supprimer les fichiers temporaires</translation>
    </message>
    <message>
        <source>Burn the first subtitle into the picture</source>
        <translation>Incruster le premier sous-titre dans l&apos;image</translation>
    </message>
    <message>
        <source>DVD menu</source>
        <translation>Menu DVD</translation>
    </message>
    <message>
        <source>Play the selected divx file</source>
        <translation>Lire le fichier choisi</translation>
    </message>
    <message>
        <source>Stop playing</source>
        <translation>Arrêter la lecture</translation>
    </message>
    <message>
        <source>Video files (%1)</source>
        <translation>Fichiers vidéo (%1)</translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation>Tous les fichiers (*)</translation>
    </message>
    <message>
        <source>Import divx files</source>
        <translation>Ajouter des fichiers vidéo</translation>
    </message>
    <message>
        <source>Tracks: being read…</source>
        <translation>Pistes : lecture en cours…</translation>
    </message>
    <message>
        <source>Tracks: not known (the file cannot be read)</source>
        <translation>Pistes : inconnues (le fichier est illisible)</translation>
    </message>
    <message>
        <source> Number</source>
        <translation> Numéro</translation>
    </message>
    <message>
        <source>  File path</source>
        <translation>  Chemin du fichier</translation>
    </message>
    <message>
        <source>   Duration</source>
        <translation>   Durée</translation>
    </message>
    <message>
        <source>Content</source>
        <translation>Sommaire</translation>
    </message>
    <message>
        <source>About</source>
        <translation>À propos</translation>
    </message>
    <message>
        <source>Home page</source>
        <translation>Site web</translation>
    </message>
    <message>
        <source>Tip of the Day...</source>
        <translation>Astuce du jour...</translation>
    </message>
    <message>
        <source>Add divx files to list</source>
        <translation>Ajouter des fichiers vidéo à la liste</translation>
    </message>
    <message>
        <source>Remove divx file from list</source>
        <translation>Retirer le fichier vidéo de la liste</translation>
    </message>
    <message>
        <source>Move up</source>
        <translation>Monter</translation>
    </message>
    <message>
        <source>Move down</source>
        <translation>Descendre</translation>
    </message>
    <message>
        <source>Play/Pause</source>
        <translation>Lecture/Pause</translation>
    </message>
    <message>
        <source>Tracks...</source>
        <translation>Pistes...</translation>
    </message>
    <message>
        <source>Track languages...</source>
        <translation>Langues des pistes...</translation>
    </message>
    <message>
        <source>&amp;About Vobrisk...</source>
        <translation>À &amp;propos de Vobrisk...</translation>
    </message>
    <message>
        <source>
(file not found)</source>
        <translation>
(fichier introuvable)</translation>
    </message>
    <message>
        <source>Preview...</source>
        <translation>Aperçu...</translation>
    </message>
</context>
<context>
    <name>vobrisk::ui::CMenuPreviewDialog</name>
    <message>
        <source>DVD menu preview</source>
        <translation>Aperçu du menu DVD</translation>
    </message>
    <message>
        <source>Drawing the menu page...</source>
        <translation>Dessin de la page de menu...</translation>
    </message>
    <message>
        <source>Cannot draw the menu page: %1</source>
        <translation>Impossible de dessiner la page de menu : %1</translation>
    </message>
    <message>
        <source>Cannot read a picture from %1; its button shows a plain panel.</source>
        <translation>Impossible de lire une image de %1 ; son bouton montre un panneau uni.</translation>
    </message>
</context>
<context>
    <name>vobrisk::ui::CProgressDialog</name>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
</context>
<context>
    <name>vobrisk::ui::CRecorderBox</name>
    <message>
        <source>&amp;Refresh recorder list</source>
        <translation>&amp;Actualiser la liste des graveurs</translation>
    </message>
</context>
<context>
    <name>vobrisk::ui::CTipDialog</name>
    <message>
        <source>Tip of the Day</source>
        <translation>Astuce du jour</translation>
    </message>
    <message>
        <source>&amp;Show Tips on StartUp</source>
        <translation>&amp;Afficher les astuces au démarrage</translation>
    </message>
    <message>
        <source>&amp;Next Tip</source>
        <translation>Astuce &amp;suivante</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Fermer</translation>
    </message>
    <message>
        <source>Tips file does not exist in the prescribed directory</source>
        <translation>Le fichier d&apos;astuces est absent du dossier prévu</translation>
    </message>
    <message>
        <source>Trouble reading the tips file</source>
        <translation>Problème de lecture du fichier d&apos;astuces</translation>
    </message>
    <message>
        <source>Did you know...</source>
        <translation>Le saviez-vous...</translation>
    </message>
    <message>
        <source>tips.txt</source>
        <translation>tips_fr.txt</translation>
    </message>
</context>
<context>
    <name>DiscMeter</name>
    <message>
        <source>%1 min</source>
        <translation>%1 min</translation>
    </message>
    <message>
        <source>, too long for one disc</source>
        <translation>, trop long pour un disque</translation>
    </message>
    <message>
        <source>, needs a dual-layer disc</source>
        <translation>, demande un disque double couche</translation>
    </message>
</context>
<context>
    <name>ImageFile</name>
    <message>
        <source>Disc image file (ISO)</source>
        <translation>Fichier image disque (ISO)</translation>
    </message>
    <message>
        <source>Disc image files (*.iso *.ISO)</source>
        <translation>Fichiers image disque (*.iso *.ISO)</translation>
    </message>
</context>
<context>
    <name>Jobs</name>
    <message>
        <source>Disc image file (ISO)</source>
        <translation>Fichier image disque (ISO)</translation>
    </message>
    <message>
        <source>Use space %d.%01d%%</source>
        <translation>Occupé %d,%01d %%</translation>
    </message>
    <message>
        <source>Step 1 of %d, Convert divx files to vob files</source>
        <translation>Étape 1 sur %d : conversion des fichiers vidéo</translation>
    </message>
    <message>
        <source>Step 2 of %d, Generate dvd movie</source>
        <translation>Étape 2 sur %d : création du film DVD</translation>
    </message>
    <message>
        <source>Step 3 of %d, Fixing dvd movie</source>
        <translation>Étape 3 sur %d : finalisation du film DVD</translation>
    </message>
    <message>
        <source>Step 4 of 4,Burning DVD...</source>
        <translation>Étape 4 sur 4 : gravure du DVD...</translation>
    </message>
    <message>
        <source>Burning DVD...</source>
        <translation>Gravure du DVD...</translation>
    </message>
    <message>
        <source>Blanking...</source>
        <translation>Effacement...</translation>
    </message>
    <message>
        <source>Burning...</source>
        <translation>Gravure...</translation>
    </message>
    <message>
        <source>Total time:%s;Elapsed time:%s;Finished %d.%01d%%</source>
        <translation>Durée totale : %s ; écoulée : %s ; terminé : %d,%01d %%</translation>
    </message>
    <message>
        <source>Generate dvd movie...%d%%</source>
        <translation>Création du film DVD... %d %%</translation>
    </message>
    <message>
        <source>Fixing dvd movie...%d%%</source>
        <translation>Finalisation du film DVD... %d %%</translation>
    </message>
    <message>
        <source>Writing data,finished %d%% </source>
        <translation>Écriture des données, %d %% terminé</translation>
    </message>
    <message>
        <source>Writing data,finished 100%</source>
        <translation>Données écrites, 100 % terminé</translation>
    </message>
    <message>
        <source>Cancel processing...</source>
        <translation>Annulation...</translation>
    </message>
    <message>
        <source>Mission accomplished! Total Time:%s</source>
        <translation>Terminé ! Durée totale : %s</translation>
    </message>
    <message>
        <source>No file in the list</source>
        <translation>Aucun fichier dans la liste</translation>
    </message>
    <message>
        <source>No DVD recorder found!</source>
        <translation>Aucun graveur de DVD trouvé !</translation>
    </message>
    <message>
        <source>No item was selected!</source>
        <translation>Aucun élément choisi !</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Avertissement</translation>
    </message>
    <message>
        <source>Do you really want to stop?</source>
        <translation>Voulez-vous vraiment arrêter ?</translation>
    </message>
    <message>
        <source>Select a temporary folder</source>
        <translation>Choisir un dossier de travail</translation>
    </message>
    <message>
        <source>Fail to convert %s</source>
        <translation>Échec de la conversion de %s</translation>
    </message>
    <message>
        <source>Fail to generate dvd movie</source>
        <translation>Échec de la création du film DVD</translation>
    </message>
    <message>
        <source>Fail to create tmp folder %s</source>
        <translation>Impossible de créer le dossier de travail %s</translation>
    </message>
    <message>
        <source>Found vob or ifo files in %s path %s,delete all of them?</source>
        <translation>Des fichiers VOB ou IFO se trouvent dans le dossier %s %s. Les supprimer tous ?</translation>
    </message>
    <message>
        <source>The list holds at most %d files; %s was not added</source>
        <translation>La liste contient au plus %d fichiers ; %s n&apos;a pas été ajouté</translation>
    </message>
    <message>
        <source>Cannot read %s: it has no duration or picture size and was not added</source>
        <translation>Impossible de lire %s : sans durée ni taille d&apos;image, il n&apos;a pas été ajouté</translation>
    </message>
    <message>
        <source>The DVD label is empty: type a name for the movie folder</source>
        <translation>Le nom du DVD est vide : tapez un nom pour le dossier du film</translation>
    </message>
    <message>
        <source>No disc in the writer,please insert a blank disc to the writer,and then press &apos;OK&apos;</source>
        <translation>Aucun disque dans le graveur. Insérez un disque vierge, puis appuyez sur « OK »</translation>
    </message>
    <message>
        <source>Output DVD movie is larger than 4.7G, please insert a 8.5G disc, and then press &apos;OK&apos;</source>
        <translation>Le film DVD dépasse 4,7 Go. Insérez un disque de 8,5 Go, puis appuyez sur « OK »</translation>
    </message>
    <message>
        <source>DVD source is too large to fit on one disc.</source>
        <translation>Le film DVD ne tient pas sur un disque.</translation>
    </message>
    <message>
        <source>The disc image %s was kept as it was</source>
        <translation>L&apos;image disque %s a été gardée telle quelle</translation>
    </message>
    <message>
        <source>file %d of %d, time left %s</source>
        <translation>fichier %d sur %d, reste %s</translation>
    </message>
    <message>
        <source>file %d of %d</source>
        <translation>fichier %d sur %d</translation>
    </message>
    <message>
        <source>time left %s</source>
        <translation>reste %s</translation>
    </message>
</context>
<context>
    <name>Tracks</name>
    <message>
        <source>none</source>
        <translation>aucun</translation>
    </message>
    <message>
        <source>Audio: </source>
        <translation>Audio : </translation>
    </message>
    <message>
        <source> · Subtitles: </source>
        <translation> · Sous-titres : </translation>
    </message>
    <message>
        <source>mono</source>
        <translation>mono</translation>
    </message>
    <message>
        <source>stereo</source>
        <translation>stéréo</translation>
    </message>
    <message>
        <source>Audio %1: %2 (stream %3)</source>
        <translation>Audio %1 : %2 (flux %3)</translation>
    </message>
    <message>
        <source>Subtitle %1: %2</source>
        <translation>Sous-titre %1 : %2</translation>
    </message>
    <message>
        <source>Subtitle %1: %2 %3 (stream %4)</source>
        <translation>Sous-titre %1 : %2 %3 (flux %4)</translation>
    </message>
    <message>
        <source>pictures</source>
        <translation>images</translation>
    </message>
    <message>
        <source>text</source>
        <translation>texte</translation>
    </message>
    <message>
        <source>, default</source>
        <translation>, par défaut</translation>
    </message>
    <message>
        <source>, forced</source>
        <translation>, forcé</translation>
    </message>
    <message>
        <source>Tracks</source>
        <translation>Pistes</translation>
    </message>
    <message>
        <source>Audio</source>
        <translation>Audio</translation>
    </message>
    <message>
        <source>Subtitles</source>
        <translation>Sous-titres</translation>
    </message>
    <message>
        <source>The file gives no language: type its ISO 639 code, e.g. en or eng</source>
        <translation>Le fichier n&apos;indique pas de langue : tapez son code ISO 639, par ex. fr ou fra</translation>
    </message>
    <message>
        <source> language</source>
        <translation> langue</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Aucune</translation>
    </message>
    <message>
        <source>Keep at least one audio track: the disc needs its sound</source>
        <translation>Gardez au moins une piste audio : le disque a besoin du son</translation>
    </message>
    <message>
        <source>Track languages</source>
        <translation>Langues des pistes</translation>
    </message>
    <message>
        <source>every track, e.g. en,de</source>
        <translation>toutes les pistes, par ex. fr,en</translation>
    </message>
    <message>
        <source>every track, e.g. fr, or none</source>
        <translation>toutes les pistes, par ex. fr, ou none</translation>
    </message>
    <message>
        <source>&amp;Audio:</source>
        <translation>&amp;Audio :</translation>
    </message>
    <message>
        <source>&amp;Subtitles:</source>
        <translation>&amp;Sous-titres :</translation>
    </message>
    <message>
        <source>“%1” is not a list of languages such as fr,en, nor none</source>
        <translation>« %1 » n&apos;est ni une liste de langues comme fr,en, ni none</translation>
    </message>
</context>
</TS>
