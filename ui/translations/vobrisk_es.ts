<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es">
<context>
    <name>vobrisk::ui::CAboutDialog</name>
    <message>
        <source>About Vobrisk</source>
        <translation>Acerca de Vobrisk</translation>
    </message>
    <message>
        <source>Home page</source>
        <translation>Página web</translation>
    </message>
    <message>
        <source>Technical support</source>
        <translation>Soporte técnico</translation>
    </message>
    <message>
        <source>Vobrisk is free software: you may share and change it under the GNU General Public License, version 3 or (at your option) any later version (GPL-3.0-or-later). It comes with no warranty.</source>
        <translation>Vobrisk es software libre: puede redistribuirlo y modificarlo según la GNU General Public License, versión 3 o (a su elección) cualquier versión posterior (GPL-3.0-or-later). Se ofrece sin ninguna garantía.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
</context>
<context>
    <name>vobrisk::ui::CFolderDialogBase</name>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Convert divx files to DVD movie and save to hard disk</source>
        <translation>Convertir los archivos de vídeo en una película DVD y guardarla en el disco duro</translation>
    </message>
    <message>
        <source>DVD movie output folder</source>
        <translation>Carpeta de salida de la película DVD</translation>
    </message>
    <message>
        <source>Select a output folder</source>
        <translation>Elegir una carpeta de salida</translation>
    </message>
    <message>
        <source>Burn hard disk DVD movie to blank disc</source>
        <translation>Grabar una película DVD del disco duro en un disco virgen</translation>
    </message>
    <message>
        <source>hard disk DVD movie folder</source>
        <translation>carpeta de la película DVD en el disco duro</translation>
    </message>
    <message>
        <source>Select a source DVD image folder</source>
        <translation>Elegir la carpeta de la película DVD</translation>
    </message>
</context>
<context>
    <name>vobrisk::ui::CHelpViewer</name>
    <message>
        <source>&amp;Contents</source>
        <translation>&amp;Contenido</translation>
    </message>
    <message>
        <source>&amp;Back</source>
        <translation>&amp;Atrás</translation>
    </message>
    <message>
        <source>&amp;Forward</source>
        <translation>A&amp;delante</translation>
    </message>
    <message>
        <source>Vobrisk Help</source>
        <translation>Ayuda de Vobrisk</translation>
    </message>
    <message>
        <source>Vobrisk Help - </source>
        <translation>Ayuda de Vobrisk - </translation>
    </message>
</context>
<context>
    <name>vobrisk::ui::CMainDialog</name>
    <message>
        <source>Divx to DVD</source>
        <translation>Vídeo a DVD</translation>
    </message>
    <message>
        <source>Divx to HD</source>
        <translation>Vídeo a HD</translation>
    </message>
    <message>
        <source>HD to DVD</source>
        <translation>HD a DVD</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Ayuda</translation>
    </message>
    <message>
        <source>Use space</source>
        <translation>Espacio usado</translation>
    </message>
    <message>
        <source>TV mode</source>
        <translation>Norma</translation>
    </message>
    <message>
        <source>Aspect ratio</source>
        <translation>Formato</translation>
    </message>
    <message>
        <source>DVD recorder</source>
        <translation>Grabadora</translation>
    </message>
    <message>
        <source>Temporary folder</source>
        <translation>Carpeta temporal</translation>
    </message>
    <message>
        <source>DVD label</source>
        <translation>Nombre del DVD</translation>
    </message>
    <message>
        <source>Delete tmp files</source>
        <translation>Borrar archivos temporales</translation>
    </message>
    <message>
        <source>Burn the first subtitle into the picture</source>
        <translation>Incrustar el primer subtítulo en la imagen</translation>
    </message>
    <message>
        <source>DVD menu</source>
        <translation>Menú DVD</translation>
    </message>
    <message>
        <source>Play the selected divx file</source>
        <translation>Reproducir el archivo elegido</translation>
    </message>
    <message>
        <source>Stop playing</source>
        <translation>Detener la reproducción</translation>
    </message>
    <message>
        <source>Video files (%1)</source>
        <translation>Archivos de vídeo (%1)</translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation>Todos los archivos (*)</translation>
    </message>
    <message>
        <source>Import divx files</source>
        <translation>Añadir archivos de vídeo</translation>
    </message>
    <message>
        <source>Tracks: being read…</source>
        <translation>Pistas: leyendo…</translation>
    </message>
    <message>
        <source>Tracks: not known (the file cannot be read)</source>
        <translation>Pistas: desconocidas (el archivo no se puede leer)</translation>
    </message>
    <message>
        <source> Number</source>
        <translation> Número</translation>
    </message>
    <message>
        <source>  File path</source>
        <translation>  Ruta del archivo</translation>
    </message>
    <message>
        <source>   Duration</source>
        <translation>   Duración</translation>
    </message>
    <message>
        <source>Content</source>
        <translation>Contenido</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Acerca de</translation>
    </message>
    <message>
        <source>Home page</source>
        <translation>Página web</translation>
    </message>
    <message>
        <source>Tip of the Day...</source>
        <translation>Consejo del día...</translation>
    </message>
    <message>
        <source>Add divx files to list</source>
        <translation>Añadir archivos de vídeo a la lista</translation>
    </message>
    <message>
        <source>Remove divx file from list</source>
        <translation>Quitar el archivo de vídeo de la lista</translation>
    </message>
    <message>
        <source>Move up</source>
        <translation>Subir</translation>
    </message>
    <message>
        <source>Move down</source>
        <translation>Bajar</translation>
    </message>
    <message>
        <source>Play/Pause</source>
        <translation>Reproducir/Pausa</translation>
    </message>
    <message>
        <source>Tracks...</source>
        <translation>Pistas...</translation>
    </message>
    <message>
        <source>Track languages...</source>
        <translation>Idiomas de las pistas...</translation>
    </message>
    <message>
        <source>&amp;About Vobrisk...</source>
        <translation>&amp;Acerca de Vobrisk...</translation>
    </message>
    <message>
        <source>
(file not found)</source>
        <translation>
(archivo no encontrado)</translation>
    </message>
    <message>
        <source>Preview...</source>
        <translation>Vista previa...</translation>
    </message>
</context>
<context>
    <name>vobrisk::ui::CMenuPreviewDialog</name>
    <message>
        <source>DVD menu preview</source>
        <translation>Vista previa del menú DVD</translation>
    </message>
    <message>
        <source>Drawing the menu page...</source>
        <translation>Dibujando la página del menú...</translation>
    </message>
    <message>
        <source>Cannot draw the menu page: %1</source>
        <translation>No se puede dibujar la página del menú: %1</translation>
    </message>
    <message>
        <source>Cannot read a picture from %1; its button shows a plain panel.</source>
        <translation>No se puede leer una imagen de %1; su botón muestra un panel liso.</translation>
    </message>
</context>
<context>
    <name>vobrisk::ui::CProgressDialog</name>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
</context>
<context>
    <name>vobrisk::ui::CRecorderBox</name>
    <message>
        <source>&amp;Refresh recorder list</source>
        <translation>&amp;Actualizar la lista de grabadoras</translation>
    </message>
</context>
<context>
    <name>vobrisk::ui::CTipDialog</name>
    <message>
        <source>Tip of the Day</source>
        <translation>Consejo del día</translation>
    </message>
    <message>
        <source>&amp;Show Tips on StartUp</source>
        <translation>&amp;Mostrar consejos al iniciar</translation>
    </message>
    <message>
        <source>&amp;Next Tip</source>
        <translation>&amp;Siguiente consejo</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Cerrar</translation>
    </message>
    <message>
        <source>Tips file does not exist in the prescribed directory</source>
        <translation>El archivo de consejos no está en la carpeta prevista</translation>
    </message>
    <message>
        <source>Trouble reading the tips file</source>
        <translation>Problema al leer el archivo de consejos</translation>
    </message>
    <message>
        <source>Did you know...</source>
        <translation>¿Sabía que...?</translation>
    </message>
    <message>
        <source>tips.txt</source>
        <translation>tips_es.txt</translation>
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
        <translation>, demasiado largo para un disco</translation>
    </message>
    <message>
        <source>, needs a dual-layer disc</source>
        <translation>, necesita un disco de doble capa</translation>
    </message>
</context>
<context>
    <name>ImageFile</name>
    <message>
        <source>Disc image file (ISO)</source>
        <translation>Archivo de imagen de disco (ISO)</translation>
    </message>
    <message>
        <source>Disc image files (*.iso *.ISO)</source>
        <translation>Archivos de imagen de disco (*.iso *.ISO)</translation>
    </message>
</context>
<context>
    <name>Jobs</name>
    <message>
        <source>Disc image file (ISO)</source>
        <translation>Archivo de imagen (ISO)</translation>
    </message>
    <message>
        <source>Use space %d.%01d%%</source>
        <translation>Ocupado %d,%01d %%</translation>
    </message>
    <message>
        <source>Step 1 of %d, Convert divx files to vob files</source>
        <translation>Paso 1 de %d: convertir los archivos de vídeo</translation>
    </message>
    <message>
        <source>Step 2 of %d, Generate dvd movie</source>
        <translation>Paso 2 de %d: crear la película DVD</translation>
    </message>
    <message>
        <source>Step 3 of %d, Fixing dvd movie</source>
        <translation>Paso 3 de %d: terminar la película DVD</translation>
    </message>
    <message>
        <source>Step 4 of 4,Burning DVD...</source>
        <translation>Paso 4 de 4: grabando el DVD...</translation>
    </message>
    <message>
        <source>Burning DVD...</source>
        <translation>Grabando el DVD...</translation>
    </message>
    <message>
        <source>Blanking...</source>
        <translation>Borrando...</translation>
    </message>
    <message>
        <source>Burning...</source>
        <translation>Grabando...</translation>
    </message>
    <message>
        <source>Total time:%s;Elapsed time:%s;Finished %d.%01d%%</source>
        <translation>Tiempo total: %s; transcurrido: %s; terminado: %d,%01d %%</translation>
    </message>
    <message>
        <source>Generate dvd movie...%d%%</source>
        <translation>Creando la película DVD... %d %%</translation>
    </message>
    <message>
        <source>Fixing dvd movie...%d%%</source>
        <translation>Terminando la película DVD... %d %%</translation>
    </message>
    <message>
        <source>Writing data,finished %d%% </source>
        <translation>Escribiendo datos, %d %% terminado</translation>
    </message>
    <message>
        <source>Writing data,finished 100%</source>
        <translation>Datos escritos, 100 % terminado</translation>
    </message>
    <message>
        <source>Cancel processing...</source>
        <translation>Cancelando...</translation>
    </message>
    <message>
        <source>Mission accomplished! Total Time:%s</source>
        <translation>¡Terminado! Tiempo total: %s</translation>
    </message>
    <message>
        <source>No file in the list</source>
        <translation>No hay ningún archivo en la lista</translation>
    </message>
    <message>
        <source>No DVD recorder found!</source>
        <translation>¡No se encontró ninguna grabadora de DVD!</translation>
    </message>
    <message>
        <source>No item was selected!</source>
        <translation>¡No se eligió ningún elemento!</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Aviso</translation>
    </message>
    <message>
        <source>Do you really want to stop?</source>
        <translation>¿Seguro que quiere detenerlo?</translation>
    </message>
    <message>
        <source>Select a temporary folder</source>
        <translation>Elegir una carpeta temporal</translation>
    </message>
    <message>
        <source>Fail to convert %s</source>
        <translation>No se pudo convertir %s</translation>
    </message>
    <message>
        <source>Fail to generate dvd movie</source>
        <translation>No se pudo crear la película DVD</translation>
    </message>
    <message>
        <source>Fail to create tmp folder %s</source>
        <translation>No se pudo crear la carpeta temporal %s</translation>
    </message>
    <message>
        <source>Found vob or ifo files in %s path %s,delete all of them?</source>
        <translation>Hay archivos VOB o IFO en la carpeta %s %s. ¿Borrarlos todos?</translation>
    </message>
    <message>
        <source>The list holds at most %d files; %s was not added</source>
        <translation>La lista admite como máximo %d archivos; %s no se añadió</translation>
    </message>
    <message>
        <source>Cannot read %s: it has no duration or picture size and was not added</source>
        <translation>No se puede leer %s: sin duración ni tamaño de imagen, no se añadió</translation>
    </message>
    <message>
        <source>The DVD label is empty: type a name for the movie folder</source>
        <translation>El nombre del DVD está vacío: escriba un nombre para la carpeta de la película</translation>
    </message>
    <message>
        <source>No disc in the writer,please insert a blank disc to the writer,and then press &apos;OK&apos;</source>
        <translation>No hay disco en la grabadora. Inserte un disco virgen y pulse «Aceptar»</translation>
    </message>
    <message>
        <source>Output DVD movie is larger than 4.7G, please insert a 8.5G disc, and then press &apos;OK&apos;</source>
        <translation>La película DVD supera 4,7 GB. Inserte un disco de 8,5 GB y pulse «Aceptar»</translation>
    </message>
    <message>
        <source>DVD source is too large to fit on one disc.</source>
        <translation>La película DVD no cabe en un disco.</translation>
    </message>
    <message>
        <source>The disc image %s was kept as it was</source>
        <translation>La imagen de disco %s se dejó como estaba</translation>
    </message>
    <message>
        <source>file %d of %d, time left %s</source>
        <translation>archivo %d de %d, quedan %s</translation>
    </message>
    <message>
        <source>file %d of %d</source>
        <translation>archivo %d de %d</translation>
    </message>
    <message>
        <source>time left %s</source>
        <translation>quedan %s</translation>
    </message>
</context>
<context>
    <name>Tracks</name>
    <message>
        <source>none</source>
        <translation>ninguno</translation>
    </message>
    <message>
        <source>Audio: </source>
        <translation>Audio: </translation>
    </message>
    <message>
        <source> · Subtitles: </source>
        <translation> · Subtítulos: </translation>
    </message>
    <message>
        <source>mono</source>
        <translation>mono</translation>
    </message>
    <message>
        <source>stereo</source>
        <translation>estéreo</translation>
    </message>
    <message>
        <source>Audio %1: %2 (stream %3)</source>
        <translation>Audio %1: %2 (flujo %3)</translation>
    </message>
    <message>
        <source>Subtitle %1: %2</source>
        <translation>Subtítulo %1: %2</translation>
    </message>
    <message>
        <source>Subtitle %1: %2 %3 (stream %4)</source>
        <translation>Subtítulo %1: %2 %3 (flujo %4)</translation>
    </message>
    <message>
        <source>pictures</source>
        <translation>imágenes</translation>
    </message>
    <message>
        <source>text</source>
        <translation>texto</translation>
    </message>
    <message>
        <source>, default</source>
        <translation>, predeterminado</translation>
    </message>
    <message>
        <source>, forced</source>
        <translation>, forzado</translation>
    </message>
    <message>
        <source>Tracks</source>
        <translation>Pistas</translation>
    </message>
    <message>
        <source>Audio</source>
        <translation>Audio</translation>
    </message>
    <message>
        <source>Subtitles</source>
        <translation>Subtítulos</translation>
    </message>
    <message>
        <source>The file gives no language: type its ISO 639 code, e.g. en or eng</source>
        <translation>El archivo no indica idioma: escriba su código ISO 639, p. ej. es o spa</translation>
    </message>
    <message>
        <source> language</source>
        <translation> idioma</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Ninguna</translation>
    </message>
    <message>
        <source>Keep at least one audio track: the disc needs its sound</source>
        <translation>Conserve al menos una pista de audio: el disco necesita sonido</translation>
    </message>
    <message>
        <source>Track languages</source>
        <translation>Idiomas de las pistas</translation>
    </message>
    <message>
        <source>every track, e.g. en,de</source>
        <translation>todas las pistas, p. ej. es,en</translation>
    </message>
    <message>
        <source>every track, e.g. fr, or none</source>
        <translation>todas las pistas, p. ej. fr, o none</translation>
    </message>
    <message>
        <source>&amp;Audio:</source>
        <translation>&amp;Audio:</translation>
    </message>
    <message>
        <source>&amp;Subtitles:</source>
        <translation>&amp;Subtítulos:</translation>
    </message>
    <message>
        <source>“%1” is not a list of languages such as fr,en, nor none</source>
        <translation>«%1» no es una lista de idiomas como fr,en, ni none</translation>
    </message>
</context>
</TS>
