<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr">
<context>
    <name>BurnOptions</name>
    <message>
        <source>Burn options</source>
        <translation>Options de gravure</translation>
    </message>
    <message>
        <source>Custom size</source>
        <translation>Taille personnalisée</translation>
    </message>
    <message>
        <source>e.g. 4.3G or 4300M</source>
        <translation>ex. 4.3G, 4300M</translation>
    </message>
    <message>
        <source>Disc size</source>
        <translation>Taille du disque</translation>
    </message>
    <message>
        <source>fastest</source>
        <translation>la plus rapide</translation>
    </message>
    <message>
        <source>Write speed</source>
        <translation>Vitesse d&apos;écriture</translation>
    </message>
    <message>
        <source>Copies</source>
        <translation>Copies</translation>
    </message>
    <message>
        <source>Verify the disc after writing</source>
        <translation>Vérifier le disque après l&apos;écriture</translation>
    </message>
    <message>
        <source>Simulate the write (the laser stays off)</source>
        <translation>Simuler l&apos;écriture (le laser reste éteint)</translation>
    </message>
    <message>
        <source>Eject the disc at the end</source>
        <translation>Éjecter le disque à la fin</translation>
    </message>
    <message>
        <source>The custom size: %1</source>
        <translation>La taille personnalisée : %1</translation>
    </message>
</context>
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
        <translation>Supprimer les fichiers temp.</translation>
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
    <message>
        <source>The settings could not be saved in %1; the changes made in this session are lost.</source>
        <translation>Les réglages n&apos;ont pas pu être enregistrés dans %1 ; les modifications de cette session sont perdues.</translation>
    </message>
    <message>
        <source>Options...</source>
        <translation>Options...</translation>
    </message>
    <message>
        <source>Disc size, verify, write speed, simulation, eject and copies</source>
        <translation>Taille du disque, vérification, vitesse d&apos;écriture, simulation, éjection et copies</translation>
    </message>
    <message>
        <source>Film 4 % faster</source>
        <translation>Film 4 % plus rapide</translation>
    </message>
    <message>
        <source>Film speed on PAL discs: 4 % faster with the sound&apos;s pitch kept (subtitles and chapters follow); off keeps the film&apos;s length with a frame repeated each second</source>
        <translation>Vitesse du film sur les disques PAL : 4 % plus rapide en gardant la hauteur du son (sous-titres et chapitres suivent) ; désactivé garde la durée du film en répétant une image par seconde</translation>
    </message>
    <message>
        <source>Convert divx files to DVD movie,and burn it to disc</source>
        <translation>Convertir les fichiers vidéo en film DVD et le graver sur disque</translation>
    </message>
    <message>
        <source>Convert divx files to DVD movie,and save it to hard disk</source>
        <translation>Convertir les fichiers vidéo en film DVD et l&apos;enregistrer sur le disque dur</translation>
    </message>
    <message>
        <source>Burn hard disk DVD movie to blank disc</source>
        <translation>Graver un film DVD du disque dur sur un disque vierge</translation>
    </message>
    <message>
        <source>About,help,home page,tip of the day.</source>
        <translation>À propos, aide, page d&apos;accueil, astuce du jour.</translation>
    </message>
    <message>
        <source>Add divx files to the list</source>
        <translation>Ajouter des fichiers vidéo à la liste</translation>
    </message>
    <message>
        <source>Remove the selected divx file</source>
        <translation>Retirer le fichier vidéo sélectionné</translation>
    </message>
    <message>
        <source>Move the selected divx file up</source>
        <translation>Monter le fichier vidéo sélectionné</translation>
    </message>
    <message>
        <source>Move the selected divx file down</source>
        <translation>Descendre le fichier vidéo sélectionné</translation>
    </message>
    <message>
        <source>Do you want to quit Vobrisk?</source>
        <translation>Voulez-vous quitter Vobrisk ?</translation>
    </message>
    <message>
        <source>The menu as the disc shows it; its design, picture, music and motion are chosen there</source>
        <translation>Le menu tel que le disque le montre ; son style, son image, sa musique et son mouvement s&apos;y choisissent</translation>
    </message>
    <message>
        <source>The title&apos;s name on the DVD menu</source>
        <translation>Le nom du titre dans le menu du DVD</translation>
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
    <message>
        <source>The menu&apos;s design</source>
        <translation>Le style du menu</translation>
    </message>
    <message>
        <source>Picture...</source>
        <translation>Image...</translation>
    </message>
    <message>
        <source>Remove picture</source>
        <translation>Retirer l&apos;image</translation>
    </message>
    <message>
        <source>A picture of your own behind the menu, filling the screen in its own shape</source>
        <translation>Une image à vous derrière le menu, qui remplit l&apos;écran dans sa propre forme</translation>
    </message>
    <message>
        <source>Pictures (*.jpg *.jpeg *.png *.bmp *.webp);;All files (*)</source>
        <translation>Images (*.jpg *.jpeg *.png *.bmp *.webp);;Tous les fichiers (*)</translation>
    </message>
    <message>
        <source>Music...</source>
        <translation>Musique...</translation>
    </message>
    <message>
        <source>Remove music</source>
        <translation>Retirer la musique</translation>
    </message>
    <message>
        <source>Music the menu plays in a loop of 20 seconds</source>
        <translation>Musique que le menu joue en boucle de 20 secondes</translation>
    </message>
    <message>
        <source>Sound (*.mp3 *.ogg *.flac *.wav *.m4a *.aac *.opus);;All files (*)</source>
        <translation>Son (*.mp3 *.ogg *.flac *.wav *.m4a *.aac *.opus);;Tous les fichiers (*)</translation>
    </message>
    <message>
        <source>Moving pictures</source>
        <translation>Images animées</translation>
    </message>
    <message>
        <source>The titles&apos; pictures move and the menu plays in a loop</source>
        <translation>Les images des titres bougent et le menu tourne en boucle</translation>
    </message>
    <message>
        <source>This button plays every title.</source>
        <translation>Ce bouton lit tous les titres.</translation>
    </message>
    <message>
        <source>This button plays its title or chapter.</source>
        <translation>Ce bouton lit son titre ou son chapitre.</translation>
    </message>
    <message>
        <source>Chapter every</source>
        <translation>Chapitre toutes les</translation>
    </message>
    <message>
        <source> min</source>
        <translation> min</translation>
    </message>
    <message>
        <source>Where a file has no chapter marks of its own, a chapter every so many minutes</source>
        <translation>Là où un fichier n&apos;a pas ses propres marques de chapitre, un chapitre toutes les tant de minutes</translation>
    </message>
    <message>
        <source>First play</source>
        <translation>Lecture initiale</translation>
    </message>
    <message>
        <source>The menu</source>
        <translation>Le menu</translation>
    </message>
    <message>
        <source>The first title</source>
        <translation>Le premier titre</translation>
    </message>
    <message>
        <source>What the disc shows when it is put in the player</source>
        <translation>Ce que le disque montre quand on l&apos;insère dans le lecteur</translation>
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
    <message>
        <source>, too long for the disc chosen</source>
        <translation>, trop long pour le disque choisi</translation>
    </message>
    <message>
        <source>, needs a larger disc</source>
        <translation>, demande un disque plus grand</translation>
    </message>
</context>
<context>
    <name>Hyperlink</name>
    <message>
        <source>The operating system is out
of memory or resources.</source>
        <translation>Le système d&apos;exploitation manque
de mémoire ou de ressources.</translation>
    </message>
    <message>
        <source>The specified file was not found.</source>
        <translation>Le fichier indiqué est introuvable.</translation>
    </message>
    <message>
        <source>The specified path was not found.</source>
        <translation>Le chemin indiqué est introuvable.</translation>
    </message>
    <message>
        <source>The operating system denied
access to the specified file.</source>
        <translation>Le système d&apos;exploitation refuse
l&apos;accès au fichier indiqué.</translation>
    </message>
    <message>
        <source>There was not enough memory to complete the operation.</source>
        <translation>La mémoire ne suffisait pas pour terminer l&apos;opération.</translation>
    </message>
    <message>
        <source>The .EXE file is invalid
(non-Win32 .EXE or error in .EXE image).</source>
        <translation>Le fichier .EXE n&apos;est pas valide
(.EXE non Win32 ou erreur dans l&apos;image .EXE).</translation>
    </message>
    <message>
        <source>A sharing violation occurred. </source>
        <translation>Une violation de partage s&apos;est produite. </translation>
    </message>
    <message>
        <source>The filename association is
incomplete or invalid.</source>
        <translation>L&apos;association du nom de fichier est
incomplète ou non valide.</translation>
    </message>
    <message>
        <source>The DDE transaction could not
be completed because the request timed out.</source>
        <translation>La transaction DDE n&apos;a pas pu
aboutir car la demande a expiré.</translation>
    </message>
    <message>
        <source>The DDE transaction failed.</source>
        <translation>La transaction DDE a échoué.</translation>
    </message>
    <message>
        <source>The DDE transaction could not
be completed because other DDE transactions
were being processed.</source>
        <translation>La transaction DDE n&apos;a pas pu
aboutir car d&apos;autres transactions DDE
étaient en cours.</translation>
    </message>
    <message>
        <source>There is no application associated
with the given filename extension.</source>
        <translation>Aucune application n&apos;est associée
à l&apos;extension de ce nom de fichier.</translation>
    </message>
    <message>
        <source>The specified dynamic-link library was not found.</source>
        <translation>La bibliothèque dynamique indiquée est introuvable.</translation>
    </message>
    <message>
        <source>Unknown Error (%1) occurred.</source>
        <translation>Une erreur inconnue (%1) s&apos;est produite.</translation>
    </message>
    <message>
        <source>Unable to open hyperlink:

</source>
        <translation>Impossible d&apos;ouvrir le lien :

</translation>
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
    <message>
        <source>Stopped</source>
        <translation>Arrêté</translation>
    </message>
    <message>
        <source>Verifying...</source>
        <translation>Vérification...</translation>
    </message>
    <message>
        <source>Verifying DVD...</source>
        <translation>Vérification du DVD...</translation>
    </message>
    <message>
        <source>Verifying data,finished %lld%% </source>
        <translation>Vérification des données, %lld %% terminé</translation>
    </message>
    <message>
        <source>Verifying data,finished 100%</source>
        <translation>Données vérifiées, 100 % terminé</translation>
    </message>
    <message>
        <source>copy %d of %d</source>
        <translation>copie %d sur %d</translation>
    </message>
    <message>
        <source>buffer %d%%</source>
        <translation>tampon %d %%</translation>
    </message>
    <message>
        <source>DVD-5 (4.7 GB)</source>
        <translation>DVD-5 (4,7 Go)</translation>
    </message>
    <message>
        <source>DVD-9 (8.5 GB)</source>
        <translation>DVD-9 (8,5 Go)</translation>
    </message>
    <message>
        <source>mini DVD (1.4 GB)</source>
        <translation>mini DVD (1,4 Go)</translation>
    </message>
    <message>
        <source>custom (%.2f GB)</source>
        <translation>personnalisée (%.2f Go)</translation>
    </message>
    <message>
        <source>a disc size is dvd5, dvd9, mini or a size such as 4.3G or 4300M, not %s</source>
        <translation>une taille de disque est dvd5, dvd9, mini ou une taille comme 4.3G ou 4300M, pas %s</translation>
    </message>
    <message>
        <source>a custom disc size lies between 10M and 8.5G, not %s</source>
        <translation>une taille personnalisée est comprise entre 10M et 8.5G, pas %s</translation>
    </message>
    <message>
        <source>Another job is using the folder %s; wait until it ends, or choose another folder</source>
        <translation>Une autre tâche utilise le dossier %s ; attendez qu&apos;elle se termine ou choisissez un autre dossier</translation>
    </message>
    <message>
        <source>Cannot write in %s: %s</source>
        <translation>Impossible d&apos;écrire dans %s : %s</translation>
    </message>
    <message>
        <source>Cannot lock %s: it keeps being replaced</source>
        <translation>Impossible de verrouiller %s : le fichier est sans cesse remplacé</translation>
    </message>
    <message>
        <source>Cannot lock %s: %s</source>
        <translation>Impossible de verrouiller %s : %s</translation>
    </message>
    <message>
        <source>A job that ended without cleaning up (process %d) left these in %s, %.1f MB in all:%s
Remove them?</source>
        <translation>Une tâche terminée sans nettoyer (processus %d) a laissé ceci dans %s, %.1f Mo en tout :%s
Les supprimer ?</translation>
    </message>
    <message>
        <source>The DVD movie was kept in %s; &quot;HD to DVD&quot; burns it again</source>
        <translation>Le film DVD a été conservé dans %s ; « HD vers DVD » le grave à nouveau</translation>
    </message>
    <message>
        <source>%s lies in %sVIDEO_TS, which this job writes; move it or choose another folder or label</source>
        <translation>%s se trouve dans %sVIDEO_TS, que cette tâche écrit ; déplacez-le ou choisissez un autre dossier ou nom</translation>
    </message>
    <message>
        <source>Fail to start the burning library: %s</source>
        <translation>Impossible de démarrer la bibliothèque de gravure : %s</translation>
    </message>
    <message>
        <source>Cannot write the disc image: %s</source>
        <translation>Impossible d&apos;écrire l&apos;image disque : %s</translation>
    </message>
    <message>
        <source>Cannot write the disc image %s
%s</source>
        <translation>Impossible d&apos;écrire l&apos;image disque %s
%s</translation>
    </message>
    <message>
        <source>The file %s already exists. Replace it?</source>
        <translation>Le fichier %s existe déjà. Le remplacer ?</translation>
    </message>
    <message>
        <source>Disc is not empty or rewritable,please insert an empty disc or a rewitable disc,and then press &apos;OK&apos;</source>
        <translation>Le disque n&apos;est ni vierge ni réinscriptible. Insérez un disque vierge ou réinscriptible, puis appuyez sur « OK »</translation>
    </message>
    <message>
        <source>Disc is not empty or rewritable,please insert a 8.5G empty or rewitable disc,and then press &apos;OK&apos;</source>
        <translation>Le disque n&apos;est ni vierge ni réinscriptible. Insérez un disque de 8,5 Go vierge ou réinscriptible, puis appuyez sur « OK »</translation>
    </message>
    <message>
        <source>Copy %d of %d is written. Insert the next blank disc, and then press &apos;OK&apos;</source>
        <translation>La copie %d sur %d est gravée. Insérez le disque vierge suivant, puis appuyez sur « OK »</translation>
    </message>
    <message>
        <source>The %s in the recorder (volume &quot;%s&quot;) holds data. Erase it and write the movie?</source>
        <translation>Le %s dans le graveur (volume « %s ») contient des données. L&apos;effacer et graver le film ?</translation>
    </message>
    <message>
        <source>The %s in the recorder holds data. Erase it and write the movie?</source>
        <translation>Le %s dans le graveur contient des données. L&apos;effacer et graver le film ?</translation>
    </message>
    <message>
        <source>The written disc does not match the movie folder: %s</source>
        <translation>Le disque gravé ne correspond pas au dossier du film : %s</translation>
    </message>
    <message>
        <source>Track-At-Once is unsupported!!!</source>
        <translation>Track-At-Once n&apos;est pas pris en charge !</translation>
    </message>
    <message>
        <source>DVD source is too large for the disc: it takes at least %llu sectors and a %s disc holds %llu; choose a larger disc.</source>
        <translation>Le film DVD est trop grand pour le disque : il occupe au moins %llu secteurs et un disque %s en contient %llu ; choisissez un disque plus grand.</translation>
    </message>
    <message>
        <source>The list plays %s; even at the lowest video rate that is about %lld sectors, more than the %lld sectors of a dual-layer DVD; remove files from the list</source>
        <translation>La liste dure %s ; même au débit vidéo le plus bas, cela fait environ %lld secteurs, plus que les %lld secteurs d&apos;un DVD double couche ; retirez des fichiers de la liste</translation>
    </message>
    <message>
        <source>The list plays %s; even at the lowest video rate that is about %lld sectors, more than the %lld sectors of the %s disc chosen; choose DVD-9 (8.5 GB) as the disc size or remove files from the list</source>
        <translation>La liste dure %s ; même au débit vidéo le plus bas, cela fait environ %lld secteurs, plus que les %lld secteurs du disque %s choisi ; choisissez DVD-9 (8,5 Go) comme taille de disque ou retirez des fichiers de la liste</translation>
    </message>
    <message>
        <source>The list plays %s min, more than a single-layer disc holds at full quality. Make the movie for a DVD-9 (8.5 GB) dual-layer disc?
(No keeps the %s disc at a lower video rate.)</source>
        <translation>La liste dure %s min, plus qu&apos;un disque simple couche n&apos;en contient en pleine qualité. Faire le film pour un disque double couche DVD-9 (8,5 Go) ?
(Non garde le disque %s avec un débit vidéo plus bas.)</translation>
    </message>
    <message>
        <source>The disk holding %s is too full for this list: it needs about %lld MB for the converted files and the DVD movie, and %lld MB are free; free some space or choose another folder</source>
        <translation>Le disque contenant %s est trop plein pour cette liste : il faut environ %lld Mo pour les fichiers convertis et le film DVD, et %lld Mo sont libres ; libérez de la place ou choisissez un autre dossier</translation>
    </message>
    <message>
        <source>A disc with a menu holds 1 to %s titles, one per file; the list has %s files: remove some, or turn the DVD menu off</source>
        <translation>Un disque avec menu contient de 1 à %s titres, un par fichier ; la liste a %s fichiers : retirez-en ou désactivez le menu DVD</translation>
    </message>
    <message>
        <source>%s is no longer there; put it back or remove it from the list</source>
        <translation>%s n&apos;est plus là ; remettez-le en place ou retirez-le de la liste</translation>
    </message>
    <message>
        <source>Cannot read the tracks of %s</source>
        <translation>Impossible de lire les pistes de %s</translation>
    </message>
    <message>
        <source>%s is not a file on this computer and was not added</source>
        <translation>%s n&apos;est pas un fichier de cet ordinateur et n&apos;a pas été ajouté</translation>
    </message>
    <message>
        <source>%s holds no video file and was not added</source>
        <translation>%s ne contient aucun fichier vidéo et n&apos;a pas été ajouté</translation>
    </message>
    <message>
        <source>%s left</source>
        <translation>%s restant</translation>
    </message>
    <message>
        <source>warning</source>
        <translation>Avertissement</translation>
    </message>
    <message>
        <source>%s comes out %.1f s long, but its header gives %.1f s (a damaged or partly downloaded file).
Use the shorter file anyway?</source>
        <translation>%s dure %.1f s, mais son en-tête indique %.1f s (un fichier endommagé ou incomplètement téléchargé).
Utiliser quand même le fichier plus court ?</translation>
    </message>
    <message>
        <source>%s was not added: it is not a video file that can be read</source>
        <translation>%s n&apos;a pas été ajouté : ce n&apos;est pas un fichier vidéo lisible</translation>
    </message>
    <message>
        <source>%s was not added: it holds no video</source>
        <translation>%s n&apos;a pas été ajouté : il ne contient pas de vidéo</translation>
    </message>
    <message>
        <source>%s was not added: its video is in a form that cannot be decoded</source>
        <translation>%s n&apos;a pas été ajouté : sa vidéo est dans un format impossible à décoder</translation>
    </message>
    <message>
        <source>The movie folder %s is longer than %zu characters; choose a shorter folder or label</source>
        <translation>Le dossier du film %s dépasse %zu caractères ; choisissez un dossier ou un nom plus court</translation>
    </message>
    <message>
        <source>The path %s is longer than %zu characters; choose a shorter folder or rename the file</source>
        <translation>Le chemin %s dépasse %zu caractères ; choisissez un dossier plus court ou renommez le fichier</translation>
    </message>
    <message>
        <source>The path %s is longer than %zu characters; rename the file</source>
        <translation>Le chemin %s dépasse %zu caractères ; renommez le fichier</translation>
    </message>
    <message>
        <source>The disk holding %s is too full for the disc image: it needs about %lld MB with the converted files and the DVD movie, and %lld MB are free; free some space or write the image elsewhere</source>
        <translation>Le disque contenant %s est trop plein pour l&apos;image disque : il faut environ %lld Mo avec les fichiers convertis et le film DVD, et %lld Mo sont libres ; libérez de la place ou écrivez l&apos;image ailleurs</translation>
    </message>
    <message>
        <source>The disk holding %s is too full for the disc image: it needs about %lld MB, and %lld MB are free; free some space or write the image elsewhere</source>
        <translation>Le disque contenant %s est trop plein pour l&apos;image disque : il faut environ %lld Mo, et %lld Mo sont libres ; libérez de la place ou écrivez l&apos;image ailleurs</translation>
    </message>
    <message>
        <source>Cannot write the disc image: %s is a folder; name the file to write</source>
        <translation>Impossible d&apos;écrire l&apos;image disque : %s est un dossier ; indiquez le nom du fichier à écrire</translation>
    </message>
    <message>
        <source>Cannot write the disc image: %s is a device, pipe or socket, not a file; name a regular file to write</source>
        <translation>Impossible d&apos;écrire l&apos;image disque : %s est un périphérique, un tube ou une socket, pas un fichier ; indiquez un fichier ordinaire</translation>
    </message>
    <message>
        <source>Cannot write the disc image: %s is the input %s; choose another output file</source>
        <translation>Impossible d&apos;écrire l&apos;image disque : %s est l&apos;entrée %s ; choisissez un autre fichier de sortie</translation>
    </message>
    <message>
        <source>Cannot write the disc image: %s lies inside %s, which is read to make it; choose a file outside that folder</source>
        <translation>Impossible d&apos;écrire l&apos;image disque : %s se trouve dans %s, qui est lu pour la créer ; choisissez un fichier hors de ce dossier</translation>
    </message>
    <message>
        <source>The DVD label &quot;%s&quot; cannot be used: it names a folder that already exists; choose a name</source>
        <translation>Le nom de DVD « %s » n&apos;est pas utilisable : il désigne un dossier qui existe déjà ; choisissez un nom</translation>
    </message>
    <message>
        <source>The DVD label &quot;%s&quot; cannot be used: a label is one folder name and may not contain &apos;/&apos;</source>
        <translation>Le nom de DVD « %s » n&apos;est pas utilisable : un nom est un seul nom de dossier et ne peut pas contenir « / »</translation>
    </message>
    <message>
        <source>The DVD label &quot;%s&quot; cannot be used: it contains a control character</source>
        <translation>Le nom de DVD « %s » n&apos;est pas utilisable : il contient un caractère de contrôle</translation>
    </message>
    <message>
        <source>The DVD label &quot;%s&quot; cannot be used: it is longer than %s bytes</source>
        <translation>Le nom de DVD « %s » n&apos;est pas utilisable : il dépasse %s octets</translation>
    </message>
    <message>
        <source>Could not find file %s</source>
        <translation>Fichier %s introuvable</translation>
    </message>
    <message>
        <source>%s is a folder, not a file of the DVD movie</source>
        <translation>%s est un dossier, pas un fichier du film DVD</translation>
    </message>
    <message>
        <source>%s is a named pipe, not a file of the DVD movie</source>
        <translation>%s est un tube nommé, pas un fichier du film DVD</translation>
    </message>
    <message>
        <source>%s is a device or special file, not a file of the DVD movie</source>
        <translation>%s est un périphérique ou un fichier spécial, pas un fichier du film DVD</translation>
    </message>
    <message>
        <source>No cell of the movie starts where a dual-layer disc of %u sectors can change layers (sectors %llu to %llu); add or remove a file so that a chapter starts there</source>
        <translation>Aucune cellule du film ne commence là où un disque double couche de %u secteurs peut changer de couche (secteurs %llu à %llu) ; ajoutez ou retirez un fichier pour qu&apos;un chapitre y commence</translation>
    </message>
    <message>
        <source>Writting failed, exception %ld, status %ld, text &apos;%s&apos;
</source>
        <translation>Échec de l&apos;écriture, exception %ld, état %ld, texte « %s »
</translation>
    </message>
    <message>
        <source>Blank disc failed, exception %ld, status %ld, text &apos;%s&apos;
</source>
        <translation>Échec de l&apos;effacement du disque, exception %ld, état %ld, texte « %s »
</translation>
    </message>
    <message>
        <source>Closing disc failed, exception %ld, status %ld, text &apos;%s&apos;
</source>
        <translation>Échec de la fermeture du disque, exception %ld, état %ld, texte « %s »
</translation>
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
