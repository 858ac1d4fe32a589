/*
 * Holds the Spanish wording of the help pages as constant data: two lists of cards and one record
 * about the program. Nothing is computed after start-up; the strings are built once, before main
 * begins, and then read through the extern declarations of the header. The private key name is
 * built first and joined into the cards that mention it, so those follow a change of the shortcut
 * by themselves. Button names, times and settings quoted in the cards are ordinary text and have
 * to be kept in step by hand. Another file's static initialiser must not read these objects,
 * because the order between files is not fixed.
 */
#include "qt_ui/contenido_ayuda.h"

#include "qt_ui/teclas.h"

namespace contenido_ayuda {

namespace {

// Must stay above the two lists: objects of one file are initialised in the order they are
// written, so a list placed earlier would join a string that does not exist yet. It is a
// std::string and not a bare pointer because the cards join it with +, which does not work between
// two literals; with one std::string operand, the literals on either side are accepted. Change the
// shortcut in teclas and the cards that use RELOJ change with it, while Ctrl+- and Ctrl++ are
// typed out in the texts.
const std::string RELOJ = teclas::DEL_RELOJ;

}  // namespace

// Each entry fills a Tarjeta by position: title, icon, paragraph. Neighbouring literals are glued
// together by the compiler, so a long paragraph is many literals with no comma between them; the
// last one of a line needs its own trailing space. A comma lost between title and icon still
// compiles: the two become one title, the paragraph slides into the icon and the text stays empty.
// Labels in «» repeat those of the controls, for example «Quitar el último» and «−1 s», the latter
// with a true minus sign, so a renamed button must be renamed here too.
const std::vector<Tarjeta> COMO_SE_USA = {
    {"Un combate, de principio a fin", "🥋",
     "Escribe los nombres del ROJO y del AZUL (o elígelos de las sugerencias: basta con una parte del nombre, sin "
     "tildes ni mayúsculas, y el club se pone solo). «Arrancar» pone el reloj en marcha y los jueces marcan desde "
     "sus tablets; al terminar el asalto, para el reloj y pulsa «Siguiente asalto». Al final, «Guardar combate» lo "
     "archiva y «Combate nuevo» deja la mesa lista para el siguiente. Un golpe mal dado se quita con «Quitar el "
     "elegido» o «Quitar el último»: queda anotado sin valor, nunca se borra."},
    {"Las teclas de la mesa", "⌨️",
     RELOJ +
         " arranca y para el reloj desde cualquier parte del programa, también con un diálogo abierto, y ningún "
         "campo de texto se la queda. Ctrl+- quita un segundo al reloj y Ctrl++ lo añade. En la pantalla del marcador, "
         "F11 o F (o un doble clic) la pone o la quita a pantalla completa, y Esc la cierra. En estas páginas de "
         "ayuda, "
         "las flechas ← y → pasan de una a otra."},
    {"Corregir el reloj", "⏱️",
     "«−1 s» y «+1 s» (o Ctrl+- y Ctrl++) corrigen el reloj un segundo cada vez, corra o no. Un clic sobre el reloj "
     "abre «Poner el reloj»: escribe el tiempo que le queda al asalto en minutos y segundos («1:30») o en segundos "
     "(«90»). «Reiniciar» lo deja lleno y parado, y «Dura» cambia cuánto dura cada asalto."},
    {"El descanso entre asaltos", "☕",
     "Cuando paras el reloj de un asalto ya cumplido que no es el último, empieza solo el descanso, con la duración "
     "que fijaste en «Reglas y pantalla…». Cuenta hacia atrás en el panel del reloj y en el marcador; diez segundos "
     "antes del final suena "
     "la campana y, al acabar, el asalto siguiente queda armado y parado. «Terminar el descanso» lo corta antes de "
     "tiempo."},
    {"El tiempo médico", "🩺",
     "Si un competidor se lesiona, pulsa «Tiempo médico» en su rincón: el reloj del asalto se para y empieza a "
     "contar el tiempo médico. Cada rincón tiene un total para todo el combate (lo fijas en «Reglas y pantalla…»), "
     "y cada lesión gasta de lo que le queda. «Reanudar» lo termina y deja el reloj del asalto donde estaba. Si se "
     "agota, suena el final y el programa espera a la mesa; el combate guardado lo dice: «Tiempo médico agotado»."},
    {"Las luces de las tablets", "🟢",
     "Junto a cada rincón hay una luz: verde, su tablet responde; ámbar, lleva unos segundos callada; roja, sin "
     "noticias desde hace diez segundos o más; gris, ese rincón no tiene tablet. Si una tablet calla con el reloj "
     "en marcha, la barra de abajo lo avisa. En «Tablets…», la columna «Visto» dice cuándo habló cada una por "
     "última vez, con los mismos colores."},
    {"El marcador del público", "📺",
     "«Marcador en pantalla» abre la pantalla grande en la pantalla que elijas, o sola en la segunda si la hay. "
     "Además, en «Tablets…» está el «Marcador para el público»: su código QR y su dirección abren el marcador en "
     "cualquier teléfono conectado a la misma red, sin nada de los jueces. Si no lo quieres, se apaga poniendo "
     "«marcador_publico» en false en ajustes.json."},
    {"Golpes que llegaron tarde", "⏰",
     "Un golpe que llega cuando su asalto ya terminó no se suma solo. El botón «Golpes que llegaron tarde» del panel "
     "de golpes los lista con su juez, su asalto y cuándo llegaron, y la barra de abajo avisa de los nuevos. Cada "
     "uno se puede contar en su asalto o descartar; los que quedan sin decidir se guardan así, y el programa "
     "pregunta antes de guardar el combate."},
    {"Traer a los competidores de una lista", "📥",
     "En «Contrincantes…» (o «Jueces…»), «Importar…» lee una lista CSV de una hoja de cálculo, con columnas de "
     "nombre, club y categoría. Antes de añadir nada enseña qué entra, qué ya estaba y qué se descarta, y deja "
     "cambiar el separador. Desde la línea de órdenes, «velkaro --importar LISTA.csv» muestra lo mismo sin abrir la "
     "ventana, y con «--aplicar» además la añade (con «--jueces», a la lista de jueces)."},
    {"Sacar los resultados", "📤",
     "«Exportar…» en «Combates guardados» escribe los combates elegidos en CSV, para la hoja de cálculo. "
     "«Exportar…» en «Torneo…» escribe el cuadro en PDF, o sus combates y la tabla en CSV. Sin abrir la ventana, "
     "«velkaro --exportar-cuadro SALIDA.pdf» (o .csv) hace lo mismo con el torneo de ahora."},
    {"La línea de órdenes", "💻",
     "«velkaro --carpeta CARPETA» lee y guarda todos los datos en otra carpeta, un pendrive por ejemplo, para llevar "
     "el torneo de una computadora a otra. «velkaro --version» dice la versión y «velkaro --help» lista todas las "
     "órdenes."},
};

// Same positional layout as the list above. One title starts with RELOJ, and its paragraph is
// built as "Con " + RELOJ + the rest: the literals after the last + are glued first, then added as
// one piece. The icon written with escapes is a single picture made of four code points, with the
// joiner U+200D in second place; dropping or reordering one would show separate signs. Rules told
// here, such as 2 points for a win and 1 for a draw, or the bell at ten seconds, are wording that
// no code reads, so a change of behaviour has to be carried over by hand.
const std::vector<Tarjeta> CONSEJOS = {
    {"Mi recomendación honesta", "🥋",
     "Este programa lleva la cuenta: el reloj, los golpes que marcan los jueces y el marcador que ve el público. "
     "El reglamento, la autoridad del árbitro, las categorías y la seguridad de los competidores siguen siendo cosa "
     "de los organizadores. Úsalo para tener una cuenta clara y guardada de cada combate, no para decidir lo que le "
     "toca decidir a la mesa."},
    {"La red es del torneo, no del salón", "📶",
     "Las tablets y la computadora tienen que estar en la misma red WiFi; internet no hace falta. Las redes de "
     "invitados suelen aislar a cada aparato de los demás, y entonces las tablets no llegan a la computadora. Lleva "
     "un router propio o usa la red del personal, y haz la prueba el día anterior, no cinco minutos antes del primer "
     "combate."},
    {"Una tablet por rincón", "🔴",
     "Cada juez marca dónde golpeó el competidor de su rincón, y solo el de su rincón: el rincón queda fijado al dar "
     "de alta la tablet, así que desde ella no se puede marcar para el otro. Por eso ningún golpe se cuenta dos "
     "veces. Si pasas una tablet al otro rincón, dilo en voz alta para que los jueces y la mesa lo sepan."},
    {"Con el reloj parado no se puntúa", "⏱️",
     "No se anota nada antes de arrancar el asalto ni entre el «¡alto!» del árbitro y la orden de seguir. Esa regla "
     "la aplica la computadora y no la tablet, así que se cumple aunque una tablet tenga la página sin actualizar. "
     "Mientras el reloj está parado, la tablet apaga el dibujo y explica por qué. Un golpe que llega cuando su "
     "asalto ya terminó no se suma solo: la mesa lo ve en «Golpes que llegaron tarde» y lo cuenta en su asalto o lo "
     "descarta."},
    {"El reglamento se acuerda ANTES", "⚖️",
     "Lo que vale cada zona, las zonas prohibidas, las faltas permitidas y lo que vale una amonestación se fijan en "
     "«Zonas y puntos…» y en «Reglas y pantalla…». Acuérdalo con los jueces antes del primer combate. Un cambio "
     "posterior no reescribe los combates ya peleados, y dos combates con reglas distintas no se pueden comparar."},
    {"Da de alta a la gente antes, no durante", "📋",
     "Registra una sola vez a los competidores y a los jueces, y después elígelos de la lista. A quien llegue tarde "
     "se le puede escribir a mano, pero escribir los nombres en cada combate llena el historial y la tabla del "
     "torneo de varias formas de escribir el mismo nombre, y luego ya no se sabe quién es quién."},
    {"Guarda el combate antes del siguiente", "💾",
     "Al guardar, el combate queda archivado con sus golpes, sus faltas y quién anotó cada cosa, y el resultado pasa "
     "al cuadro del torneo. Empezar el siguiente sin guardar lo pierde: el programa pregunta antes, pero lee bien la "
     "pregunta. Mientras haya golpes sin archivar, la barra de abajo dice «sin guardar»."},
    {"Lo que el marcador no ve", "🩺",
     "Los nocauts, las lesiones, los abandonos, las descalificaciones y los que no se presentan los decide la mesa; "
     "por eso en el cuadro del torneo se puede poner un ganador a mano. El marcador tampoco resuelve un empate en "
     "eliminación: quien dirige la competencia decide quién sigue."},
    {"Prueba la pantalla grande con el proyector encendido", "🖥️",
     "Conecta primero el proyector o el monitor y abre el marcador; después ve al fondo del salón y comprueba que "
     "se lee bien desde ahí. En «Reglas y pantalla…» puedes hacer que el marcador se abra solo en la segunda "
     "pantalla en cuanto la conectes."},
    {"Pon el nombre del juez al dar de alta su tablet", "\U0001F9D1\u200D\u2696\uFE0F",
     "El nombre que escribes en la computadora manda sobre el que envía la tablet. Así el historial dice qué juez "
     "está detrás de cada golpe, y si alguien reclama un golpe se puede saber quién lo marcó."},
    {"Si una tablet se cae, la mesa sigue anotando", "✍️",
     "Una tablet sin batería no detiene la competencia: la computadora sigue llevando el reloj y el combate, lo ya "
     "anotado no se pierde y la tablet del otro rincón sigue marcando. Cuando la cargues y vuelvas a abrir la "
     "página, sigue con el alta que tenía, sin registrarla de nuevo. En la lista de golpes, un golpe que no trae "
     "juez aparece como «mesa»."},
    {"El código QR sirve para UNA tablet", "📷",
     "Cada código se gasta al usarlo: para la siguiente tablet, pide otro. Si la cámara no logra leerlo, abre el "
     "navegador en la dirección que aparece debajo del código y escribe el código a mano."},
    {"Cambia los puntos sin reiniciar nada", "🎯",
     "«Zonas y puntos…» abre el mismo cuerpo que tocan los jueces. Al guardar, las tablets toman el cambio solas: "
     "no hay que cerrar la página ni volver a dar de alta a nadie."},
    {"El cuadro del torneo admite ganador a mano", "🏆",
     "A cualquier pelea del cuadro se le puede dar un ganador sin que se pelee. Así, quien no se presenta o "
     "abandona no deja el cuadro detenido y el torneo sigue su curso."},
    {"Por puntuación, para categorías chicas", "📊",
     "Con cuatro o cinco competidores, la eliminación directa manda a casa a muchos después de un solo combate. En "
     "un torneo por puntuación todos pelean contra todos: la victoria da 2 puntos, el empate 1, y la tabla decide."},
    {"El reloj se oye sin mirarlo", "🔔",
     "En los últimos diez segundos suena una campana y después un tic por segundo; al llegar a cero, tres "
     "campanadas. Al arrancar suenan tonos que suben y al parar, tonos que bajan. Todos los genera el propio "
     "programa, así que no puede faltar ningún sonido. Si la computadora no tiene salida de sonido, o un sonido no se "
     "pudo tocar, la línea de estado lo dice hasta que vuelva a sonar; «Probar el sonido», en «Acerca de…», lo "
     "comprueba."},
    {RELOJ + " arranca y para el reloj desde cualquier lado", "⌨️",
     "Con " + RELOJ +
         " se arranca y se para el reloj aunque esté abierto «Tablets…», «Competidores» o cualquier otro diálogo, "
         "y aunque se esté escribiendo un nombre: ningún campo se queda con la tecla. Mientras haya un diálogo "
         "abierto, "
         "un reloj pequeño al lado muestra el tiempo que corre. Ctrl+- y Ctrl++ quitan y añaden un segundo; en el "
         "descanso, al descanso."},
    {"Revisa un combate terminado en el historial", "🗂️",
     "«Combates guardados» muestra los combates del día con sus golpes: dónde fue cada uno, cuánto valió y quién lo "
     "marcó. Sirve para resolver un reclamo con datos en la mano y para entregar los resultados."},
    {"El tema oscuro es el de fábrica por algo", "🌙",
     "El sistema se usa en un gimnasio, con luces en el techo y la pantalla grande detrás. Una ventana blanca "
     "deslumbra a quien tiene que mirar el tapiz. El tema claro está en «Reglas y pantalla…» para quien lo prefiera, "
     "y se aplica al volver a abrir el programa."},
};

// Filled by position in the order of the struct: brand, subtitle, the list about the program, the
// list about the maker, then mission title, mission text and closing line. The last three are all
// strings, so swapping two of them compiles and merely shows them in the wrong place. Inside the
// two inner lists a comma ends a paragraph and its absence continues one: the first list has four
// literals but a single separating comma, which makes two paragraphs. A new paragraph therefore
// needs the comma before it, or it runs on from the one above.
const Nosotros NOSOTROS = {
    "Orvenda",
    "Creadores de software",
    {
        "Velkaro lleva el marcador de un combate: en esta computadora van el reloj y los asaltos, los jueces anotan "
        "los golpes desde sus tablets, y el público lo ve en la pantalla grande.",
        "Cada combate se guarda con sus golpes, sus faltas y quién los anotó, y se vuelve a ver en «Combates "
        "guardados».",
    },
    {
        "Orvenda hace software para organizaciones, junto con agentes de inteligencia artificial. Este marcador es "
        "uno de una serie de sistemas pensados para servir desde la raíz a las organizaciones de hoy en América "
        "Latina: rápidos, confiables y fáciles de usar.",
        "Cada sistema se prueba, se corrige y se diseña con cuidado antes de llegar a tus manos. Este nació mirando "
        "una competencia de verdad: la mesa, los dos jueces con sus tablets y la pantalla frente al salón.",
    },
    "Nuestra misión",
    "Superarnos con cada sistema: cada versión y cada mejora es una oportunidad de hacerlo mejor que la anterior.",
    "Creemos que nuestro sistema es el mejor en lo que hace, y trabajamos cada día para que siga siéndolo.",
};

}  // namespace contenido_ayuda
